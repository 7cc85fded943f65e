// The factories through which the program gets its sound devices and decoder.

#include "audio/Mp3Decoder.h"
#include "audio/RtAudioWaveIn.h"
#include "audio/RtAudioWaveOut.h"

#include <mutex>

namespace vokabrix::audio {
namespace {

// Guards the three factories below. It is held while a factory runs, so a factory must not call
// any make or set function of this file: the mutex is not recursive.
std::mutex factoryMutex;
WaveOutFactory outputFactory;
WaveInFactory inputFactory;
DecoderFactory decoderFactory;

} // namespace

std::unique_ptr<WWaveOut> makeWaveOut() {
    std::lock_guard lock(factoryMutex);
    if (outputFactory)
        return outputFactory();
    return std::make_unique<RtAudioWaveOut>();
}

// Affects only devices made afterwards. An empty factory brings back the RtAudio output; the other
// two setters work the same way for their defaults.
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

std::unique_ptr<Mp3Decoder> makeMp3Decoder() {
    std::lock_guard lock(factoryMutex);
    if (decoderFactory)
        return decoderFactory();
    // Without a factory of its own, the program decodes through mpg123.
    return makeMpg123Decoder();
}

void setMp3DecoderFactory(DecoderFactory factory) {
    std::lock_guard lock(factoryMutex);
    decoderFactory = std::move(factory);
}

} // namespace vokabrix::audio
