// The factories through which the program gets its sound devices.

#include "audio/RtAudioWaveIn.h"
#include "audio/RtAudioWaveOut.h"

#include <mutex>

namespace vokabrix::audio {
namespace {

std::mutex factoryMutex;
WaveOutFactory outputFactory;
WaveInFactory inputFactory;

} // namespace

std::unique_ptr<WWaveOut> makeWaveOut() {
    std::lock_guard lock(factoryMutex);
    if (outputFactory)
        return outputFactory();
    return std::make_unique<RtAudioWaveOut>();
}

void setWaveOutFactory(WaveOutFactory factory) {
    std::lock_guard lock(factoryMutex);
    outputFactory = std::move(factory);
}

std::unique_ptr<WWaveIn> makeWaveIn() {
    std::lock_guard lock(factoryMutex);
    if (inputFactory)
        return inputFactory();
    return std::make_unique<RtAudioWaveIn>();
}

void setWaveInFactory(WaveInFactory factory) {
    std::lock_guard lock(factoryMutex);
    inputFactory = std::move(factory);
}

} // namespace vokabrix::audio
