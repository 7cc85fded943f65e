// Sound paths that name no plain file: refused at once, with a message.

#include "AudioFixtures.h"
#include "audio/ByteSource.h"
#include "audio/WMp3.h"
#include "audio/WavFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vokabrix::audio;
using namespace vokabrix::audio::test;

namespace {

TEST(HostileSoundFiles, FifoAndDevicesAreRefusedWithoutBlocking) {
    TempDir dir;
    const std::string fifo = dir.file("pipe.wav");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Nobody opens the pipe for writing, so an ordinary open for reading would wait forever;
    // /dev/zero opens but never ends. Each path is tried with the WAV reader, the byte source and
    // the engine.
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        PcmAudio audio;
        std::string error;
        EXPECT_FALSE(readWavFile(path, audio, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;

        FileSource source;
        EXPECT_FALSE(source.open(path));

        auto t = makeEngine();
        ASSERT_TRUE(t.engine->create());
        EXPECT_FALSE(t.engine->open(path));
        // The engine fails at opening, not later in a search for MP3 frames.
        EXPECT_EQ(t.engine->lastError(), kErrOpenFile);
    }
}

} // namespace
