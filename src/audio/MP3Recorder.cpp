#include "audio/MP3Recorder.h"

#include "audio/MP3RecorderIds.h"
#include "audio/Mp3Encoder.h"
#include "audio/SoundCapture.h"
#include "gui/Encoding.h"
#include "gui/Prompter.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <cstdio>

namespace vokabrix::audio {
namespace {

const wxString kMsgTempFile =
    wxString::FromUTF8("Temporäre Datei zum Aufnehmen konnte nicht geöffnet werden!");
const wxString kMsgWriteFailed =
    wxString::FromUTF8("Die Aufnahme konnte nicht vollständig geschrieben werden!");
const wxString kMsgEncodeFailed =
    wxString::FromUTF8("Die Aufnahme konnte nicht in MP3 umgewandelt werden:\n");

} // namespace

MP3Recorder::MP3Recorder(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                         long style)
    : wxPanel(parent, id, pos, size, style), capture_(std::make_unique<SoundCapture>()) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* start = new wxButton(this, mp3recorder::kStart, "Start");
    auto* stop = new wxButton(this, mp3recorder::kStop, "Stop");
    auto* pause = new wxButton(this, mp3recorder::kPause, "Pause"); // has no action
    for (wxButton* b : {start, stop, pause})
        row->Add(b, wxSizerFlags().Border(wxALL, 5).CenterVertical());
    SetSizerAndFit(row);
    start->Bind(wxEVT_BUTTON, &MP3Recorder::onStart, this);
    stop->Bind(wxEVT_BUTTON, &MP3Recorder::onStop, this);
}

MP3Recorder::~MP3Recorder() {
    stopRecording();
}

void MP3Recorder::setFile(const wxString& path) {
    file_ = path;
}

bool MP3Recorder::isRecording() const {
    return capture_->isRecording();
}

void MP3Recorder::onStart(wxCommandEvent&) {
    startRecording();
}

void MP3Recorder::onStop(wxCommandEvent&) {
    stopRecording();
}

void MP3Recorder::startRecording() {
    if (file_.empty() || capture_->isRecording())
        return;
    const std::string raw = rawPathFor(gui::pathFromWx(file_));
    const CaptureResult r = capture_->start(raw, CaptureFileKind::Raw);
    if (!r.ok) {
        gui::prompter().error(r.fileFailed ? kMsgTempFile : wxString::FromUTF8(r.deviceError));
        return;
    }
    recordingTarget_ = file_;
}

void MP3Recorder::stopRecording() {
    if (!capture_->isRecording())
        return;
    const CaptureResult r = capture_->stop();
    if (!r.deviceError.empty())
        gui::prompter().error(wxString::FromUTF8(r.deviceError));
    if (r.fileFailed)
        gui::prompter().error(kMsgWriteFailed);

    const std::string target = gui::pathFromWx(recordingTarget_);
    const std::string raw = rawPathFor(target);
    wxBusyCursor busy;
    const EncodeResult encoded = makeMp3Encoder()->encodeRaw(raw, RawFormat{}, target);
    if (!encoded.ok) {
        // The raw file stays, so the recording is not lost.
        gui::prompter().error(kMsgEncodeFailed + wxString::FromUTF8(encoded.error));
        return;
    }
    std::remove(raw.c_str());
}

} // namespace vokabrix::audio
