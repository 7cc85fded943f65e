/*
 * Keeps RtAudio's header away from includers by declaring the library class here and using it
 * through a pointer.
 */
#pragma once

#include "audio/WWaveIn.h"

#include <memory>

class RtAudio;

namespace vokabrix::audio {

// Captures from the default input device through RtAudio.
class RtAudioWaveIn : public WWaveIn {
public:
    RtAudioWaveIn();
    // Defined in the source file, where RtAudio is a complete type, as the unique_ptr needs to
    // delete it.
    ~RtAudioWaveIn() override;

    bool open(const CaptureFormat& format, DataCallback onData) override;
    bool start() override;
    bool stop() override;
    std::string lastError() const override { return error_; }

private:
    static int onDevice(void* output, void* input, unsigned int frames, double time,
                        unsigned int status, void* self);

    std::unique_ptr<RtAudio> device_;
    DataCallback onData_;
    std::string error_;
};

} // namespace vokabrix::audio
