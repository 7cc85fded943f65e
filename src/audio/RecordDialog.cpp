/*
 * Drives a sound capture from two buttons and shows the elapsed time. The capture object alone
 * knows whether recording is running; buttons and label are derived from it after each change and
 * on each timer tick. A separate flag tells the caller whether a finished recording exists, and it
 * is set only when stopping brought no file error.
 */
#include "audio/RecordDialog.h"

#include "audio/SoundCapture.h"
#include "gui/Prompter.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace vokabrix::audio {
namespace {

const wxString kMsgFileFailed =
    wxString::FromUTF8("Die Datei für die Aufnahme konnte nicht geschrieben werden!");

} // namespace

RecordDialog::RecordDialog(wxWindow* parent, const std::string& wavPath)
    : wxDialog(parent, wxID_ANY, "Aufnehmen"), wavPath_(wavPath),
      capture_(std::make_unique<SoundCapture>()), tick_(this) {
    buildLayout();
    Bind(wxEVT_TIMER, &RecordDialog::onTick, this);
    updateControls();
}

// Ends a capture that is still running when the dialog is destroyed by another way than its
// buttons.
RecordDialog::~RecordDialog() {
    tick_.Stop();
    capture_->stop();
}

void RecordDialog::buildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    status_ = new wxStaticText(this, wxID_ANY, "Bereit zum Aufnehmen.");
    column->Add(status_, wxSizerFlags().Border(wxALL, 10).Expand());

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    startButton_ = new wxButton(this, wxID_ANY, "Start");
    stopButton_ = new wxButton(this, wxID_ANY, "Stop");
    auto* cancel = new wxButton(this, wxID_CANCEL, "Abbrechen");
    for (wxButton* b : {startButton_, stopButton_, cancel})
        row->Add(b, wxSizerFlags().Border(wxALL, 5).CenterVertical());
    column->Add(row, wxSizerFlags().Center());
    SetSizerAndFit(column);

    startButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { startRecording(); });
    stopButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { stopRecording(); });
    // Because of the id wxID_CANCEL, wxWidgets sends the Escape key to this button as well, so
    // that way out also stops the capture.
    cancel->Bind(wxEVT_BUTTON, &RecordDialog::onCancel, this);
    startButton_->SetDefault();
    startButton_->SetFocus();
}

bool RecordDialog::isRecording() const {
    return capture_->isRecording();
}

// When the capture cannot start, the dialog stays open and an earlier result keeps its flag, as
// recorded_ is cleared only after success.
void RecordDialog::startRecording() {
    if (capture_->isRecording())
        return;
    const CaptureResult r = capture_->start(wavPath_, CaptureFileKind::Wav);
    if (!r.ok) {
        gui::prompter().error(r.fileFailed ? kMsgFileFailed : wxString::FromUTF8(r.deviceError));
        return;
    }
    recorded_ = false;
    started_ = std::chrono::steady_clock::now();
    // Five ticks a second keep the displayed second at most about 200 ms late.
    tick_.Start(200);
    updateControls();
}

// A device error is shown but still counts as a recording. A file error leaves the dialog open
// with Start enabled again, so the user can retry.
void RecordDialog::stopRecording() {
    if (!capture_->isRecording())
        return;
    tick_.Stop();
    const CaptureResult r = capture_->stop();
    if (!r.deviceError.empty())
        gui::prompter().error(wxString::FromUTF8(r.deviceError));
    if (r.fileFailed) {
        gui::prompter().error(kMsgFileFailed);
        updateControls();
        return;
    }
    recorded_ = true;
    updateControls();
    // EndModal is valid only while the dialog runs modally; shown otherwise, it just keeps its
    // result.
    if (IsModal())
        EndModal(wxID_OK);
}

void RecordDialog::onCancel(wxCommandEvent&) {
    tick_.Stop();
    capture_->stop();
    recorded_ = false;
    if (IsModal())
        EndModal(wxID_CANCEL);
}

void RecordDialog::onTick(wxTimerEvent&) {
    updateControls();
}

void RecordDialog::updateControls() {
    const bool recording = capture_->isRecording();
    startButton_->Enable(!recording);
    stopButton_->Enable(recording);
    if (recording) {
        // The steady clock is unaffected by changes to the system time. The cast cuts off
        // fractions: 2.9 seconds show as 2.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::steady_clock::now() - started_)
                                 .count();
        status_->SetLabel(
            wxString::Format(wxString::FromUTF8("Aufnahme läuft: %d s"), int(seconds)));
    }
}

} // namespace vokabrix::audio
