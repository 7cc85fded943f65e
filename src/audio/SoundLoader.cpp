#include "audio/SoundLoader.h"

#include "audio/RecordDialog.h"
#include "audio/SoundLoaderIds.h"
#include "audio/WMp3.h"
#include "audio/WavPlayback.h"
#include "common/AtomicFile.h"
#include "gui/Encoding.h"
#include "gui/Prompter.h"
#include "gui/WaitKeepingWindowsAlive.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

namespace vokabrix::audio {
namespace {

const wxString kChooseMessage = wxString::FromUTF8("Wähle eine Sounddatei aus:");
const wxString kWildcard = "Wave-Dateien (*.wav)|*.wav|Mp3-Dateien (*.mp3)|*.mp3";
const wxString kMsgSaveFailed = "Fehler beim Speichern des Sounds";
const wxString kMsgEncodeFailed =
    wxString::FromUTF8("Die Sounddatei konnte nicht in MP3 umgewandelt werden:\n");
const wxString kMsgRecordingKept = wxString::FromUTF8("\n\nDie Aufnahme ist erhalten in:\n");
const wxString kMsgPlayFailed = wxString::FromUTF8("Der Sound konnte nicht abgespielt werden:\n");
constexpr int kBufferMillis = 1000;

bool isMp3Name(const wxString& path) {
    const wxString ext = wxFileName(path).GetExt();
    return ext == "mp3" || ext == "MP3";
}

void removeFile(const wxString& path) {
    if (!path.empty() && wxFileName::FileExists(path))
        wxRemoveFile(path);
}

bool recordWithDialog(wxWindow* parent, const std::string& wavPath) {
    RecordDialog dialog(parent, wavPath);
    return dialog.ShowModal() == wxID_OK && dialog.hasRecording();
}

wxString recordingKeptMessage(const std::string& error, const wxString& wav) {
    return kMsgEncodeFailed + wxString::FromUTF8(error) + kMsgRecordingKept + wav;
}

} // namespace

// One encoding, shared with its worker thread so that it can outlive the panel.
// The paths are fixed before the worker starts; the rest is under the mutex.
struct SoundLoader::Job {
    wxString from;          // the WAV file encoded
    TempName to;            // the temporary MP3 and its placeholder
    bool recording = false; // from is the panel's recording (a temporary file)
    std::string fromPath, toPath, placeholderPath;

    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false; // nobody takes the result: the worker cleans up
    EncodeResult result;

    bool isDone() {
        std::lock_guard lock(mutex);
        return done;
    }
    void waitDone() {
        std::unique_lock lock(mutex);
        finished.wait(lock, [this] { return done; });
    }
    // What nobody took is removed; a recording that could not be encoded stays
    // and is reported (on the window's thread).
    void cleanUpAbandoned() {
        std::remove(toPath.c_str());
        std::remove(placeholderPath.c_str());
        if (!recording)
            return;
        if (result.ok) {
            std::remove(fromPath.c_str());
            return;
        }
        if (wxTheApp)
            wxTheApp->CallAfter([error = result.error, wav = fromPath] {
                gui::prompter().error(recordingKeptMessage(error, gui::pathToWx(wav)));
            });
    }
};

SoundLoader::SoundLoader(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                         long style)
    : wxPanel(parent, id, pos, size, style), record_(recordWithDialog) {
    buildLayout();
}

SoundLoader::~SoundLoader() {
    engine_.reset();
    dropTemporary();
    abandonEncoding();
}

void SoundLoader::buildLayout() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const auto flags = wxSizerFlags().Border(wxALL, 5).CenterVertical();
    row->Add(new wxStaticText(this, wxID_ANY, "Sound:"), flags);
    auto* choose = new wxButton(this, soundloader::kChoose, wxString::FromUTF8("Auswählen"));
    auto* record = new wxButton(this, soundloader::kRecord, "Aufnehmen");
    auto* play = new wxButton(this, soundloader::kPlay, "Abspielen");
    for (wxButton* b : {choose, record, play})
        row->Add(b, flags);
    SetSizer(row);
    choose->Bind(wxEVT_BUTTON, &SoundLoader::onChoose, this);
    record->Bind(wxEVT_BUTTON, &SoundLoader::onRecord, this);
    play->Bind(wxEVT_BUTTON, &SoundLoader::onPlay, this);
}

void SoundLoader::setSoundPath(const wxString& path) {
    if (isTemporary_ && path != soundPath_)
        dropTemporary();
    // A recording still being encoded belonged to what the panel showed before.
    if (job_ && job_->recording)
        abandonEncoding();
    soundPath_ = path;
}

bool SoundLoader::isEncoding() const {
    return job_ && !job_->isDone();
}

void SoundLoader::waitForEncoding() {
    if (!job_ || waiting_)
        return;
    if (!job_->isDone()) {
        waiting_ = true;
        const std::shared_ptr<Job> job = job_;
        gui::waitKeepingWindowsAlive([job] { job->waitDone(); });
        waiting_ = false;
    }
    finishEncoding();
}

void SoundLoader::startEncoding(const wxString& from, const TempName& to, bool recording) {
    auto job = std::make_shared<Job>();
    job->from = from;
    job->to = to;
    job->recording = recording;
    job->fromPath = gui::pathFromWx(from);
    job->toPath = gui::pathFromWx(to.path);
    job->placeholderPath = gui::pathFromWx(to.placeholder);
    job_ = job;
    // The encoder is made here: the one in use when the command was given.
    std::thread([job, encoder = std::shared_ptr<Mp3Encoder>(makeMp3Encoder()), this] {
        EncodeResult result;
        try {
            result = encoder->encodeWav(job->fromPath, job->toPath);
        } catch (const std::exception& e) {
            result = {false, e.what()};
        }
        bool abandoned = false;
        {
            std::lock_guard lock(job->mutex);
            job->result = std::move(result);
            job->done = true;
            abandoned = job->abandoned;
            // Under the lock: the panel cannot be gone before the call is queued
            // (and a panel that goes drops its queued calls).
            if (!abandoned)
                CallAfter(&SoundLoader::finishEncoding);
        }
        job->finished.notify_all();
        if (abandoned)
            job->cleanUpAbandoned();
    }).detach();
}

void SoundLoader::finishEncoding() {
    if (!job_ || waiting_ || !job_->isDone())
        return;
    const std::shared_ptr<Job> job = std::move(job_);
    const EncodeResult& r = job->result;
    if (!job->recording) {
        // soundPath_ names the file already; without it the sound cannot be used.
        if (!r.ok)
            gui::prompter().error(kMsgEncodeFailed + wxString::FromUTF8(r.error));
        return;
    }
    if (!r.ok) {
        // The WAV file stays, so the recording is not lost.
        removeFile(job->to.path);
        removeFile(job->to.placeholder);
        gui::prompter().error(recordingKeptMessage(r.error, job->from));
        return;
    }
    removeFile(job->from);
    dropTemporary();
    soundPath_ = job->to.path;
    placeholder_ = job->to.placeholder;
    isTemporary_ = true;
}

void SoundLoader::abandonEncoding() {
    if (!job_)
        return;
    const std::shared_ptr<Job> job = std::move(job_);
    bool done = false;
    {
        std::lock_guard lock(job->mutex);
        job->abandoned = true;
        done = job->done;
    }
    if (done)
        job->cleanUpAbandoned();
}

SoundLoader::TempName SoundLoader::makeTempName(const wxString& prefix, bool mp3) {
    TempName name;
    name.placeholder = wxFileName::CreateTempFileName(prefix);
    name.path = mp3 ? name.placeholder + ".mp3" : name.placeholder;
    return name;
}

void SoundLoader::dropTemporary() {
    if (!isTemporary_)
        return;
    stopPlaying();
    if (job_ && !job_->recording) {
        // The encoder may still be writing the file: it removes it when done.
        abandonEncoding();
    } else {
        removeFile(soundPath_);
        removeFile(placeholder_);
    }
    placeholder_.clear();
    isTemporary_ = false;
}

void SoundLoader::stopPlaying() {
    if (engine_)
        engine_->stop();
}

void SoundLoader::onChoose(wxCommandEvent&) {
    stopWave();
    const wxString chosen = gui::prompter().fileSelector(kChooseMessage, "", "", kWildcard,
                                                         wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
    if (chosen.empty())
        return;
    // A running encoding no longer matters: the chosen file replaces its result.
    dropTemporary();
    abandonEncoding();
    if (isMp3Name(chosen)) {
        soundPath_ = chosen;
        return;
    }
    const TempName temp = makeTempName(wxFileName::GetTempDir() + "/mp3snd", true);
    soundPath_ = temp.path;
    placeholder_ = temp.placeholder;
    isTemporary_ = true;
    startEncoding(chosen, temp, false);
}

void SoundLoader::onRecord(wxCommandEvent&) {
    stopWave();
    waitForEncoding(); // one encoding at a time
    const TempName wav = makeTempName(wxFileName::GetTempDir() + "/snd", false);
    const std::string wavPath = gui::pathFromWx(wav.path);
    if (!record_ || !record_(this, wavPath)) {
        removeFile(wav.path); // abandoned: the sound before stays
        return;
    }
    // The recording becomes the panel's sound once it is encoded.
    startEncoding(wav.path, makeTempName(wxFileName::GetTempDir() + "/mp3snd", true), true);
}

void SoundLoader::onPlay(wxCommandEvent&) {
    waitForEncoding();
    if (soundPath_.empty())
        return;
    const std::string path = gui::pathFromWx(soundPath_);
    if (isMp3Name(soundPath_)) {
        stopWave();
        if (!playMp3(path))
            gui::prompter().error(kMsgPlayFailed + wxString::FromUTF8(engine_->lastError()));
        return;
    }
    stopPlaying();
    if (!playWaveAsync(path))
        gui::prompter().error(kMsgPlayFailed + soundPath_);
}

bool SoundLoader::playMp3(const std::string& path) {
    if (!engine_) {
        engine_ = std::make_unique<WMp3>();
        if (!engine_->create())
            return false;
    }
    engine_->stop();
    if (!engine_->open(path))
        return false;
    if (!engineReady_) {
        if (!engine_->initialize(kBufferMillis))
            return false;
        engineReady_ = true;
    }
    return engine_->play();
}

bool SoundLoader::saveSound(const wxString& path) {
    if (soundPath_.empty())
        return false;
    waitForEncoding();
    if (soundPath_ != path) {
        if (!copyFileAtomically(gui::pathFromWx(soundPath_), gui::pathFromWx(path),
                                FileKind::Sound)) {
            gui::prompter().error(kMsgSaveFailed);
            return false;
        }
        if (isTemporary_) {
            stopPlaying();
            removeFile(soundPath_);
            removeFile(placeholder_);
            placeholder_.clear();
            soundPath_ = path;
            isTemporary_ = false;
        }
    }
    return true;
}

} // namespace vokabrix::audio
