#pragma once

// Plays WAV files through the sound output without waiting for them.

#include "audio/WWaveOut.h"
#include "audio/WavFile.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vokabrix::audio {

// One sound at a time: playing a new one stops the one before. A small thread
// waits for the end and releases the output.
class WavPlayer {
public:
    explicit WavPlayer(WaveOutFactory outputs = makeWaveOut);
    ~WavPlayer();
    WavPlayer(const WavPlayer&) = delete;
    WavPlayer& operator=(const WavPlayer&) = delete;

    // Starts playing and returns at once; false (with lastError) when the file
    // is no readable WAV file or no output could be opened.
    bool play(const std::string& path);
    bool play(const PcmAudio& audio);
    void stop();
    bool isPlaying() const;
    bool waitUntilDone(std::chrono::milliseconds timeout);
    std::string lastError() const;

private:
    void watch();
    bool allDone() const;

    WaveOutFactory outputs_;
    std::unique_ptr<WWaveOut> output_;
    std::vector<std::unique_ptr<WaveBuffer>> buffers_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool stopRequested_ = false;
    bool playing_ = false;
    std::thread watcher_;
    std::string error_;
};

// The program's asynchronous WAV playback: starts path playing (stopping any
// WAV sound before) and returns at once. False when it cannot be played.
bool playWaveAsync(const std::string& path);
// Stops a WAV sound started by playWaveAsync.
void stopWave();
bool isWavePlaying();

} // namespace vokabrix::audio
