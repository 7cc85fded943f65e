/*
 * Drives the sound panel of a card entry through its buttons: choosing a file, recording, playing
 * and saving. A recording, or a chosen file without an MP3 name, goes to an encoder on a worker
 * thread and ends up in a temporary MP3, which saveSound moves to its place; a chosen MP3 stays
 * where it is. Play and save wait for a running encoding. Prepared answers stand in for the file
 * selector and, but for one test, the recording dialog. HeldEncoder stops the worker at a gate so
 * that tests can look at the panel, or close it, in between.
 */
#include "audio/SoundLoader.h"
#include "AudioGuiFixture.h"
#include "audio/RecordDialog.h"
#include "audio/SoundLoaderIds.h"
#include "audio/WavPlayback.h"
#include "gui/Encoding.h"

#include <fstream>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/timer.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

using namespace vokabrix::audio;
using namespace vokabrix::audio::test;
using vokabrix::test::waitFor;
namespace ids = vokabrix::audio::soundloader;
namespace fs = std::filesystem;
namespace gui = vokabrix::gui;

namespace {

class SoundLoaderTest : public AudioGuiTest {
protected:
    void SetUp() override {
        AudioGuiTest::SetUp();
        loader = new SoundLoader(frame, ids::kFrontPanel, wxDefaultPosition, wxSize(100, 80),
                                 wxSUNKEN_BORDER);
        fs::create_directory(dir.file("klaenge"));
    }
    // A WAV sound may still be playing when a test ends, such as the five-second one, so it is
    // stopped before the base fixture is taken down.
    void TearDown() override {
        stopWave();
        AudioGuiTest::TearDown();
    }
    std::string writeWav(const std::string& name, double seconds) {
        const PcmAudio audio = tone(22050, 2, seconds, 300);
        WavWriter w;
        const std::string path = dir.file(name);
        w.open(path, audio.sampleRate, audio.channels);
        w.write(audio.samples.data(), audio.samples.size());
        w.close();
        return path;
    }
    // The answer has to be queued before the click, which takes it during the call. A click with
    // no answer queued counts as cancelled.
    void choose(const std::string& path) {
        prompter.files.push_back(wxString::FromUTF8(path));
        click(loader, ids::kChoose);
    }
    // Records by writing a short WAV file instead of opening the dialog (its
    // path goes to recorded when given); the recording is encoded on a worker.
    void recordWithoutWaiting(double seconds, std::string* recorded = nullptr) {
        // The function stays set for later clicks on Record, so the string behind recorded must
        // live until then or the function must be replaced. Its result tells the panel whether a
        // complete WAV file was written; false means that the recording was given up.
        loader->setRecordFunction([seconds, recorded](wxWindow*, const std::string& wav) {
            if (recorded)
                *recorded = wav;
            const PcmAudio audio = tone(44100, 2, seconds, 300);
            WavWriter w;
            return w.open(wav, 44100, 2) && w.write(audio.samples.data(), audio.samples.size()) &&
                   w.close();
        });
        click(loader, ids::kRecord);
    }
    void recordWithoutDialog(double seconds) {
        recordWithoutWaiting(seconds);
        loader->waitForEncoding();
    }

    SoundLoader* loader = nullptr;
};

} // namespace

TEST_F(SoundLoaderTest, LabelAndThreeButtons) {
    const std::vector<std::pair<int, wxString>> expected = {
        {wxID_STATIC, "Sound:"},
        {ids::kChoose, wxString::FromUTF8("Auswählen")},
        {ids::kRecord, "Aufnehmen"},
        {ids::kPlay, "Abspielen"}};
    auto shown = controls(loader);
    ASSERT_EQ(shown.size(), 4u);
    // The label's id is replaced by the expected one, so that the comparison covers its text and
    // position and not its id.
    shown[0].first = wxID_STATIC;
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(loader->soundPath().empty());
    EXPECT_FALSE(loader->isTemporary());
}

TEST_F(SoundLoaderTest, ChoosingAnMp3KeepsItAndOtherNamesAreEncoded) {
    const std::string upper = dir.write("a.MP3", encodeMp3(tone(22050, 1, 1, 440)));
    choose(upper);
    EXPECT_EQ(loader->soundPath(), wxString::FromUTF8(upper));
    EXPECT_FALSE(loader->isTemporary());
    EXPECT_EQ(prompter.calls.at(0).text, wxString::FromUTF8("Wähle eine Sounddatei aus:"));

    click(loader, ids::kChoose); // cancelled: nothing changes
    EXPECT_EQ(loader->soundPath(), wxString::FromUTF8(upper));

    // Mixed case is no MP3 name: it goes through the encoder like a WAV file,
    // which cannot read it; the failure shows when the encoder is done or the
    // sound is needed, whichever comes first.
    const std::string mixed = dir.write("b.Mp3", encodeMp3(tone(22050, 1, 1, 440)));
    choose(mixed);
    // For a chosen file the temporary path is set at once, before the encoder is done; a
    // recording, in contrast, becomes the sound only after its encoding.
    EXPECT_TRUE(loader->isTemporary());
    // Waits for the encoder, so both messages are there afterwards: first why the encoding failed,
    // then that the sound could not be saved.
    EXPECT_FALSE(loader->saveSound(wxString::FromUTF8(dir.file("klaenge/1sound1.mp3"))));
    const auto errors = prompter.texts_of("error");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(errors[0].StartsWith(
        wxString::FromUTF8("Die Sounddatei konnte nicht in MP3 umgewandelt werden:")));
    EXPECT_EQ(errors[1], "Fehler beim Speichern des Sounds");
}

TEST_F(SoundLoaderTest, ChosenWavIsEncodedAndMovedIntoTheCardFileFolder) {
    choose(writeWav("ton.wav", 1.5));
    ASSERT_TRUE(loader->isTemporary());
    const wxString temp = loader->soundPath();
    EXPECT_TRUE(wxFileName(temp).GetName().StartsWith("mp3snd"));
    EXPECT_EQ(wxFileName(temp).GetExt(), "mp3");

    const std::string target = dir.file("klaenge/4sound1.mp3");
    ASSERT_TRUE(loader->saveSound(wxString::FromUTF8(target))); // waits for the encoder
    // 1.5 s at 22050 Hz are 33075 frames; the exact match rules out padding and a lost end.
    EXPECT_EQ(referenceDecode(target).frames, std::uint64_t(1.5 * 22050));
    // The temporary name is reserved by a file without the .mp3 ending, so both files have to go.
    EXPECT_FALSE(fs::exists(gui::pathFromWx(temp)));
    EXPECT_FALSE(fs::exists(gui::pathFromWx(temp.BeforeLast('.')))); // the placeholder too
    EXPECT_EQ(loader->soundPath(), wxString::FromUTF8(target));
    EXPECT_FALSE(loader->isTemporary());
    EXPECT_TRUE(prompter.calls.size() == 1); // only the file selector
}

TEST_F(SoundLoaderTest, SaveSoundCopiesOnlyWhenThePathDiffers) {
    EXPECT_FALSE(loader->saveSound("klaenge/1sound1.mp3")); // no sound
    // The test makes no file of this name, so success shows that saving to the same path copies
    // nothing.
    loader->setSoundPath("klaenge/1sound1.mp3");
    EXPECT_TRUE(loader->saveSound("klaenge/1sound1.mp3")); // stored sound, same path
    EXPECT_TRUE(prompter.calls.empty());

    const std::string stored = dir.write("klaenge/2sound1.mp3", "mp3 bytes");
    loader->setSoundPath(wxString::FromUTF8(stored));
    // Marks the file as one the panel does not own, so saving copies it and leaves the source in
    // place.
    loader->resetTemporary();
    const std::string copy = dir.file("klaenge/3sound1.mp3");
    ASSERT_TRUE(loader->saveSound(wxString::FromUTF8(copy)));
    EXPECT_TRUE(fs::exists(stored)); // not temporary: the source stays
    EXPECT_EQ(fs::file_size(copy), 9u);

    // A failed copy leaves everything as it was.
    recordWithoutDialog(0.5);
    // The path, the temporary mark and the file itself have to outlive the failure, or the user
    // could not save the recording a second time.
    const wxString temp = loader->soundPath();
    {
        wxLogNull quiet; // the toolkit's own copy error
        EXPECT_FALSE(loader->saveSound(wxString::FromUTF8(dir.file("fehlt/x.mp3"))));
    }
    EXPECT_EQ(prompter.texts_of("error"),
              std::vector<wxString>{"Fehler beim Speichern des Sounds"});
    EXPECT_EQ(loader->soundPath(), temp);
    EXPECT_TRUE(loader->isTemporary());
    EXPECT_TRUE(fs::exists(gui::pathFromWx(temp)));
}

TEST_F(SoundLoaderTest, SavingNeverGoesThroughALinkAtTheTarget) {
    const std::string victim = dir.write("opfer.mp3", "bleibt");
    const std::string stored = dir.write("klaenge/2sound1.mp3", "mp3 bytes");
    loader->setSoundPath(wxString::FromUTF8(stored));
    loader->resetTemporary();
    const std::string link = dir.file("klaenge/4sound1.mp3");
    // Writing through the link would overwrite opfer.mp3 outside the folder. Saving has to fail
    // instead, with the link and the six bytes behind it unchanged.
    fs::create_symlink(victim, link);
    EXPECT_FALSE(loader->saveSound(wxString::FromUTF8(link)));
    EXPECT_EQ(prompter.texts_of("error"),
              std::vector<wxString>{"Fehler beim Speichern des Sounds"});
    EXPECT_TRUE(fs::is_symlink(link));
    std::ifstream in(victim, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "bleibt");
}

TEST_F(SoundLoaderTest, RecordingBecomesATemporaryMp3UntilSaved) {
    recordWithoutDialog(1.0);
    ASSERT_TRUE(loader->isTemporary());
    const wxString first = loader->soundPath();
    EXPECT_TRUE(fs::exists(gui::pathFromWx(first)));

    // A second recording replaces the first; an abandoned one keeps it.
    recordWithoutDialog(0.5);
    const wxString second = loader->soundPath();
    EXPECT_NE(second, first);
    EXPECT_FALSE(fs::exists(gui::pathFromWx(first)));
    loader->setRecordFunction([](wxWindow*, const std::string&) { return false; });
    click(loader, ids::kRecord);
    EXPECT_EQ(loader->soundPath(), second);

    const std::string target = dir.file("klaenge/4sound2.mp3");
    ASSERT_TRUE(loader->saveSound(wxString::FromUTF8(target)));
    EXPECT_FALSE(fs::exists(gui::pathFromWx(second)));
    EXPECT_EQ(loader->soundPath(), wxString::FromUTF8(target));
    // 0.5 s at 44100 Hz: the second recording was saved, as the first would give 44100 frames.
    EXPECT_EQ(referenceDecode(target).frames, 22050u);
    EXPECT_TRUE(prompter.calls.empty());
}

TEST_F(SoundLoaderTest, ChoosingAfterARecordingDeletesTheRecording) {
    recordWithoutDialog(0.5);
    const wxString recording = loader->soundPath();
    const std::string mp3 = dir.write("c.mp3", encodeMp3(tone(22050, 1, 1, 440)));
    choose(mp3);
    EXPECT_FALSE(fs::exists(gui::pathFromWx(recording)));
    EXPECT_EQ(loader->soundPath(), wxString::FromUTF8(mp3));
    // The chosen MP3 is the user's own file and must not inherit the temporary mark, or it would
    // be moved or deleted later.
    EXPECT_FALSE(loader->isTemporary());
}

TEST_F(SoundLoaderTest, PlayReturnsAtOnceForMp3AndWav) {
    choose(dir.write("d.mp3", encodeMp3(tone(22050, 1, 5, 440))));
    click(loader, ids::kPlay);
    ASSERT_NE(loader->mp3Engine(), nullptr);
    EXPECT_TRUE(loader->mp3Engine()->isPlaying());

    choose(writeWav("e.wav", 0.5)); // encoded to a temporary MP3
    click(loader, ids::kPlay);
    EXPECT_FALSE(loader->isEncoding());
    EXPECT_TRUE(loader->mp3Engine()->isPlaying());

    // Set directly, the WAV file is not encoded and plays through the wave output. Starting it has
    // to stop the MP3 engine, so that two sounds are not heard together.
    loader->setSoundPath(wxString::FromUTF8(writeWav("f.wav", 5))); // a WAV sound as it is
    click(loader, ids::kPlay);
    EXPECT_TRUE(isWavePlaying());
    EXPECT_FALSE(loader->mp3Engine()->isPlaying());
    EXPECT_TRUE(prompter.calls.size() == 2); // the two file selectors
}

TEST_F(SoundLoaderTest, RecordDialogRecordsUntilStop) {
    useInput({true, std::nullopt, [](std::uint64_t f, int) { return std::int32_t(f * 1000); },
              std::nullopt, std::nullopt});
    // Drives the modal dialog: Start at once, Stop after a quarter second.
    wxTimer driver;
    // The click on Record does not return until the modal dialog closes, so the timer has to run
    // before it and works from inside the dialog's event loop. The first tick that finds the
    // dialog modal starts the recording; later ticks stop it once 11025 frames, a quarter second
    // at 44100 Hz, have been delivered.
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<RecordDialog*>(w);
            if (!dialog || !dialog->IsModal())
                continue;
            if (!dialog->isRecording())
                dialog->startRecording();
            else if (lastInput.load()->deliveredFrames() >= 11025)
                dialog->stopRecording();
        }
    });
    driver.Start(20);
    click(loader, ids::kRecord);
    driver.Stop();
    loader->waitForEncoding();
    ASSERT_TRUE(loader->isTemporary());
    EXPECT_GE(referenceDecode(gui::pathFromWx(loader->soundPath())).frames, 11025u);
    EXPECT_TRUE(prompter.calls.empty());
}

TEST_F(SoundLoaderTest, DestroyingThePanelRemovesItsTemporaryFile) {
    choose(writeWav("g.wav", 1));
    // Copied before Destroy, after which loader must not be used.
    const wxString temp = loader->soundPath();
    loader->Destroy();
    vokabrix::test::processEvents();
    // The encoder may still be writing it: it goes when the encoder is done.
    EXPECT_TRUE(waitFor([&] { return !fs::exists(gui::pathFromWx(temp)); }));
    EXPECT_FALSE(fs::exists(gui::pathFromWx(temp.BeforeLast('.'))));
}

namespace {

// An encoder that waits for the test's word before it encodes, or fails.
class HeldEncoder : public Mp3Encoder {
public:
    // Shared by the test and the encoders made from its factory. The mutex guards the three
    // values; started counts the calls of encodeWav, so a test can tell that the worker has
    // reached the gate.
    struct Gate {
        std::mutex mutex;
        std::condition_variable cv;
        bool open = false;
        bool fail = false;
        int started = 0;
        // Sets both values under the lock so that the worker sees them together and cannot miss
        // the change, and notifies after the lock is gone so that the woken worker can take it at
        // once.
        void release(bool failing = false) {
            {
                std::lock_guard lock(mutex);
                open = true;
                fail = failing;
            }
            cv.notify_all();
        }
    };
    explicit HeldEncoder(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
    EncodeResult encodeWav(const std::string& wav, const std::string& mp3) override {
        std::unique_lock lock(gate_->mutex);
        ++gate_->started;
        if (!gate_->cv.wait_for(lock, std::chrono::seconds(20), [&] { return gate_->open; }))
            return {false, "never released"};
        if (gate_->fail)
            return {false, "Kein Platz auf dem Datenträger"};
        lock.unlock();
        return LameEncoder().encodeWav(wav, mp3);
    }
    EncodeResult encodeRaw(const std::string&, const RawFormat&, const std::string&) override {
        return {false, "not used"};
    }

private:
    std::shared_ptr<Gate> gate_;
};

wxString keptMessage(const std::string& wav) {
    return wxString::FromUTF8("Die Sounddatei konnte nicht in MP3 umgewandelt werden:\n"
                              "Kein Platz auf dem Datenträger\n\nDie Aufnahme ist erhalten in:\n" +
                              wav);
}

// The order of the entries is not fixed, so whole lists are compared only where one file is
// expected.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder))
        out.push_back(entry.path().string());
    return out;
}

// The system's temporary folder, where the panel keeps its files, set to a
// folder of the test's own.
class ScopedTempFolder {
public:
    // Changes the environment of the whole process until the destructor runs. The old value is
    // copied before setenv, which may invalidate the pointer from getenv, and the folder is made
    // first so that files can be created in it.
    explicit ScopedTempFolder(const std::string& folder) {
        if (const char* old = std::getenv("TMPDIR"))
            old_ = old;
        fs::create_directories(folder);
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~ScopedTempFolder() {
        if (old_)
            ::setenv("TMPDIR", old_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> old_;
};

} // namespace

TEST_F(SoundLoaderTest, ARecordingIsEncodedWhileTheWindowsKeepHandlingEvents) {
    auto gate = std::make_shared<HeldEncoder::Gate>();
    setMp3EncoderFactory([gate] { return std::make_unique<HeldEncoder>(gate); });
    const std::string before = dir.write("vorher.mp3", encodeMp3(tone(22050, 1, 1, 440)));
    loader->setSoundPath(wxString::FromUTF8(before));

    std::string recorded;
    recordWithoutWaiting(1.0, &recorded); // returns while the encoder is held
    EXPECT_TRUE(loader->isEncoding());
    EXPECT_EQ(loader->soundPath(), wxString::FromUTF8(before)) << "until the recording is encoded";

    // "Abspielen" needs the recording: it waits, and events go on meanwhile,
    // with the windows disabled. The encoder is released from such an event,
    // so a wait that blocked them would never end (the encoder gives up after
    // a while and the test fails).
    bool ranDuringTheWait = false;
    bool windowsDisabled = false;
    // Queued here and run by the event handling inside the click on Play below, while the locals
    // it refers to still exist.
    loader->CallAfter([&] {
        ranDuringTheWait = loader->isEncoding();
        windowsDisabled = !frame->IsEnabled();
        gate->release();
    });
    click(loader, ids::kPlay);
    EXPECT_TRUE(ranDuringTheWait);
    EXPECT_TRUE(windowsDisabled);
    EXPECT_TRUE(frame->IsEnabled()) << "enabled again after the wait";
    EXPECT_FALSE(loader->isEncoding());
    ASSERT_TRUE(loader->isTemporary());
    EXPECT_NE(loader->soundPath(), wxString::FromUTF8(before));
    EXPECT_EQ(referenceDecode(gui::pathFromWx(loader->soundPath())).frames, 44100u);
    ASSERT_NE(loader->mp3Engine(), nullptr);
    EXPECT_TRUE(loader->mp3Engine()->isPlaying());
    EXPECT_FALSE(fs::exists(recorded)) << "the WAV file goes once the MP3 is there";
    EXPECT_TRUE(prompter.calls.empty());
}

TEST_F(SoundLoaderTest, AFinishedEncodingComesBackWithoutAWait) {
    auto gate = std::make_shared<HeldEncoder::Gate>();
    setMp3EncoderFactory([gate] { return std::make_unique<HeldEncoder>(gate); });
    recordWithoutWaiting(0.5);
    EXPECT_FALSE(loader->isTemporary());
    gate->release();
    // Nothing asks the panel to wait here: the result has to arrive through events handled while
    // polling.
    ASSERT_TRUE(waitFor([&] { return loader->isTemporary(); }));
    EXPECT_FALSE(loader->isEncoding());
    EXPECT_TRUE(fs::exists(gui::pathFromWx(loader->soundPath())));
}

TEST_F(SoundLoaderTest, AFailedEncodingKeepsTheRecordedWavAndSaysWhere) {
    auto gate = std::make_shared<HeldEncoder::Gate>();
    gate->release(true);
    setMp3EncoderFactory([gate] { return std::make_unique<HeldEncoder>(gate); });
    std::string recorded;
    recordWithoutWaiting(0.5, &recorded);
    loader->waitForEncoding();
    ASSERT_FALSE(recorded.empty());
    EXPECT_TRUE(fs::exists(recorded));
    // 0.5 s of stereo at 44100 Hz are 44100 samples, 88200 bytes at two bytes each; the file is
    // larger by its header.
    EXPECT_GT(fs::file_size(recorded), 44100u * 2);
    EXPECT_FALSE(loader->isTemporary());
    EXPECT_TRUE(loader->soundPath().empty());
    EXPECT_EQ(prompter.texts_of("error"), std::vector<wxString>{keptMessage(recorded)});
    fs::remove(recorded);
}

// The card entry closed while a recording is encoded: the encoding finishes on
// its own; what it made goes, but a recording it could not encode stays and is
// named.
TEST_F(SoundLoaderTest, ClosingWhileARecordingIsEncodedLosesNoRecording) {
    const std::string tempFolder = dir.file("tmp");
    // Lives through both rounds, so that the folder holds nothing but the panel's files and its
    // content can be compared.
    const ScopedTempFolder temp(tempFolder);
    for (const bool failing : {true, false}) {
        SCOPED_TRACE(failing ? "encoding fails" : "encoding works");
        prompter.calls.clear();
        auto gate = std::make_shared<HeldEncoder::Gate>();
        setMp3EncoderFactory([gate] { return std::make_unique<HeldEncoder>(gate); });
        std::string recorded;
        recordWithoutWaiting(0.5, &recorded);
        // The worker must have entered the encoder before the panel is closed, so that the closing
        // meets a running encoding. started is changed by the worker, hence the lock.
        ASSERT_TRUE(waitFor([&] {
            std::lock_guard lock(gate->mutex);
            return gate->started == 1;
        }));
        ASSERT_EQ(filesIn(tempFolder).size(), 2u); // the WAV file, the MP3 name reserved
        loader->Destroy();
        vokabrix::test::processEvents();
        // Released after the panel is gone, so the cleaning up and the message cannot depend on
        // it.
        gate->release(failing);
        if (failing) {
            ASSERT_TRUE(waitFor([&] { return !prompter.texts_of("error").empty(); }));
            EXPECT_EQ(prompter.texts_of("error"), std::vector<wxString>{keptMessage(recorded)});
            EXPECT_EQ(filesIn(tempFolder), std::vector<std::string>{recorded});
            // The next round expects exactly two files after its recording, so the kept one has to
            // go first.
            fs::remove(recorded);
        } else {
            // Nothing is left: the card entry was closed without taking the sound.
            EXPECT_TRUE(waitFor([&] { return filesIn(tempFolder).empty(); }));
            EXPECT_TRUE(prompter.calls.empty());
        }
        loader = new SoundLoader(frame, ids::kFrontPanel);
    }
}
