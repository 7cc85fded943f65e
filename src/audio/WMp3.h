#pragma once

// Plays one MP3 file through a wave output: open a file, initialise once, then
// play, pause, resume, stop, ask the position and seek, in whole seconds. The
// engine finds the frames itself, hands them to the decoder and keeps a ring of
// about 200 ms buffers filled from a playback thread.

#include "audio/AutoResetEvent.h"
#include "audio/ByteSource.h"
#include "audio/Mp3Decoder.h"
#include "audio/Mp3Stream.h"
#include "audio/WWaveOut.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vokabrix::audio {

// The engine's error texts.
inline constexpr const char* kErrLoadDecoder = "Can't load mpglib.dll";
inline constexpr const char* kErrDecoderInterface = "Unable to get MPGLIB interfaces";
inline constexpr const char* kErrOpenFile = "WMp3::OpenMp3File   *** Can't open file";
inline constexpr const char* kErrNoFrame =
    "WMp3::OpenMp3File   *** Can't find first valid mp3 frame";
inline constexpr const char* kErrBufferLength =
    "WMp3::Initialize   *** wave buffer length need to be 200 < bufferlength < 2000";
inline constexpr const char* kErrInitializeTwice = "WMp3::Initialize   *** already initialized";
inline constexpr const char* kErrInitializeNoFile = "WMp3::Initialize   *** no file open";
inline constexpr const char* kErrPlayNotReady = "WMp3::Play   *** not initialized";
inline constexpr const char* kErrDecoderInit = "WMp3::Play   *** decoder initialisation failed";

class WMp3 {
public:
    explicit WMp3(DecoderFactory decoders = makeMp3Decoder, WaveOutFactory outputs = makeWaveOut);
    ~WMp3();
    WMp3(const WMp3&) = delete;
    WMp3& operator=(const WMp3&) = delete;

    // Sets up the decoder; false when it cannot be had.
    bool create();
    // Opens a file and reads its stream description; replaces an open file.
    bool open(const std::string& path);
    // Makes the buffers and starts the playback thread; after a successful open,
    // once, with 200 <= bufferMillis <= 2000.
    bool initialize(int bufferMillis);
    bool play();
    void stop();
    void pause();
    void resume();
    // Whole seconds: the time played since the last play plus the seek offset.
    std::uint64_t position() const;
    // Clamps to 0 .. length and stops; the next play starts there.
    void seek(std::int64_t seconds);

    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    // Waits until playback has ended (by stop or at the end of the file).
    bool waitUntilStopped(std::chrono::milliseconds timeout);

    std::uint64_t length() const;
    std::optional<StreamInfo> stream() const;
    std::size_t bufferCount() const;
    int framesPerBuffer() const;
    std::string lastError() const;

private:
    void setError(const std::string& text);
    void stopLocked();
    void threadMain();
    // Ends a playback that has reached the end of the data.
    void playOut();
    // Refills one buffer; false when nothing could be decoded before the end.
    bool fillBuffer(WaveBuffer& buffer);
    // Reads up to maxFrames whole frames from the read position into out.
    int readFrames(int maxFrames, std::vector<std::uint8_t>& out);
    void decodeInto(const std::uint8_t* in, std::size_t size, WaveBuffer& buffer);

    DecoderFactory decoders_;
    WaveOutFactory outputs_;

    mutable std::mutex lock_; // file position, decoder, buffers, output
    std::condition_variable stoppedCv_;
    // Set while the playback thread lets the output play out its last
    // buffers (without the lock); play waits for it to end.
    bool draining_ = false;
    std::condition_variable drainedCv_;
    FileSource file_;
    std::optional<StreamInfo> stream_;
    std::uint64_t readPos_ = 0;
    bool endOfData_ = false;
    std::unique_ptr<Mp3Decoder> decoder_;
    bool decoderActive_ = false;
    std::unique_ptr<WWaveOut> output_;
    std::vector<std::unique_ptr<WaveBuffer>> buffers_;
    int framesPerBuffer_ = 0;
    int playRate_ = 0;
    bool initialized_ = false;
    std::vector<std::uint8_t> frameBytes_;
    std::vector<std::uint8_t> chunk_;

    std::atomic<bool> playing_{false};
    std::atomic<bool> paused_{false};
    std::atomic<bool> quit_{false};
    std::atomic<std::uint64_t> seekOffset_{0};
    AutoResetEvent event_;
    std::thread thread_;

    mutable std::mutex errorLock_;
    std::string lastError_;
};

} // namespace vokabrix::audio
