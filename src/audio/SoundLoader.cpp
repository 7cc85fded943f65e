#include "audio/SoundLoader.h"

#include "audio/RecordDialog.h"
#include "audio/SoundLoaderIds.h"
#include "audio/WMp3.h"
#include "audio/WavPlayback.h"
#include "gui/Encoding.h"
#include "gui/Prompter.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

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

} // namespace

SoundLoader::SoundLoader(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                         long style)
    : wxPanel(parent, id, pos, size, style), record_(recordWithDialog) {
    buildLayout();
}

SoundLoader::~SoundLoader() {
    if (encoding_.valid())
        encoding_.wait();
    engine_.reset();
    dropTemporary();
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
    soundPath_ = path;
}

bool SoundLoader::isEncoding() const {
    return encoding_.valid() &&
           encoding_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void SoundLoader::waitForEncoding() {
    if (!encoding_.valid())
        return;
    EncodeResult result;
    {
        wxBusyCursor busy;
        result = encoding_.get();
    }
    if (!result.ok)
        gui::prompter().error(kMsgEncodeFailed + wxString::FromUTF8(result.error));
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
    if (encoding_.valid())
        encoding_.wait(); // the encoder may still be writing the file
    stopPlaying();
    removeFile(soundPath_);
    removeFile(placeholder_);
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
    if (encoding_.valid())
        encoding_.get(); // its result no longer matters: its file is dropped now
    dropTemporary();
    if (isMp3Name(chosen)) {
        soundPath_ = chosen;
        return;
    }
    const TempName temp = makeTempName(wxFileName::GetTempDir() + "/mp3snd", true);
    const std::string from = gui::pathFromWx(chosen);
    const std::string to = gui::pathFromWx(temp.path);
    encoding_ = std::async(std::launch::async,
                           [from, to] { return makeMp3Encoder()->encodeWav(from, to); });
    soundPath_ = temp.path;
    placeholder_ = temp.placeholder;
    isTemporary_ = true;
}

void SoundLoader::onRecord(wxCommandEvent&) {
    stopWave();
    waitForEncoding();
    const TempName wav = makeTempName(wxFileName::GetTempDir() + "/snd", false);
    const std::string wavPath = gui::pathFromWx(wav.path);
    if (!record_ || !record_(this, wavPath)) {
        removeFile(wav.path); // abandoned: the sound before stays
        return;
    }
    const TempName mp3 = makeTempName(wxFileName::GetTempDir() + "/mp3snd", true);
    EncodeResult r;
    {
        wxBusyCursor busy;
        r = makeMp3Encoder()->encodeWav(wavPath, gui::pathFromWx(mp3.path));
    }
    if (!r.ok) {
        // The WAV file stays, so the recording is not lost.
        removeFile(mp3.path);
        removeFile(mp3.placeholder);
        gui::prompter().error(kMsgEncodeFailed + wxString::FromUTF8(r.error) + kMsgRecordingKept +
                              wav.path);
        return;
    }
    removeFile(wav.path);
    dropTemporary();
    soundPath_ = mp3.path;
    placeholder_ = mp3.placeholder;
    isTemporary_ = true;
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
        if (!wxCopyFile(soundPath_, path, true)) {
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
