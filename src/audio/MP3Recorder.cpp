/*
 * Takes a recording through capture, encoding and report. The worker thread touches only its
 * Encoding record and then posts finishEncoding to the UI thread, where the result is reported.
 * waitForEncoding can get there first; whichever does takes the record, so a result is reported
 * once. Starting and stopping a recording both wait for an earlier encoding, so at most one record
 * exists at a time.
 */
#include "audio/MP3Recorder.h"

#include "audio/MP3RecorderIds.h"
#include "audio/Mp3Encoder.h"
#include "audio/SoundCapture.h"
#include "gui/Encoding.h"
#include "gui/Prompter.h"
#include "gui/WaitKeepingWindowsAlive.h"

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
const wxString kMsgRecordingKept = wxString::FromUTF8("\n\nDie Aufnahme ist erhalten in:\n");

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
    // No event loop may run while the panel goes: the waits here block.
    destroying_ = true;
    stopRecording();
    // stopRecording may just have started a worker that uses this panel, so it has to be joined
    // before the members are destroyed.
    waitForEncoding();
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

bool MP3Recorder::isEncoding() const {
    return encoding_ && !encoding_->done;
}

void MP3Recorder::waitForEncoding() {
    // waiting_ turns away a nested call made while the windows are kept alive, which would
    // otherwise join the same thread a second time.
    if (!encoding_ || waiting_)
        return;
    if (!encoding_->done) {
        // The pointer stays valid during the wait because finishEncoding leaves the record alone
        // while waiting_ is set.
        Encoding* job = encoding_.get();
        if (destroying_) {
            job->worker.join();
        } else {
            waiting_ = true;
            gui::waitKeepingWindowsAlive([job] { job->worker.join(); });
            waiting_ = false;
        }
    }
    // waiting_ has to be false again by now, or finishEncoding would return without taking the
    // result.
    finishEncoding();
}

void MP3Recorder::finishEncoding() {
    // While waitForEncoding waits, it takes the result itself.
    if (!encoding_ || waiting_ || !encoding_->done)
        return;
    // Taking the record out first leaves encoding_ empty while the callback or the message runs,
    // so a call that comes back in through either finds nothing to report.
    const std::unique_ptr<Encoding> job = std::move(encoding_);
    // After waitForEncoding the thread is already joined, and joining again would throw. When the
    // posted call comes first, the thread may still be ending, and destroying it unjoined would
    // terminate the program.
    if (job->worker.joinable())
        job->worker.join();
    if (job->ok) {
        std::remove(job->raw.c_str());
        if (written_)
            written_(job->target);
        return;
    }
    // The raw file stays, so the recording is not lost.
    gui::prompter().error(kMsgEncodeFailed + wxString::FromUTF8(job->error) + kMsgRecordingKept +
                          gui::pathToWx(job->raw));
}

void MP3Recorder::startRecording() {
    if (file_.empty() || capture_->isRecording())
        return;
    // The encoder may still read a raw file of the same name.
    waitForEncoding();
    const std::string raw = rawPathFor(gui::pathFromWx(file_));
    const CaptureResult r = capture_->start(raw, CaptureFileKind::Raw);
    if (!r.ok) {
        gui::prompter().error(r.fileFailed ? kMsgTempFile : wxString::FromUTF8(r.deviceError));
        return;
    }
    // The target is fixed when the capture starts, so a setFile during the recording affects only
    // the next one. stopRecording derives the raw path from this name again.
    recordingTarget_ = file_;
}

void MP3Recorder::stopRecording() {
    if (!capture_->isRecording())
        return;
    const CaptureResult r = capture_->stop();
    // Neither error ends the function: what did reach the raw file is still encoded.
    if (!r.deviceError.empty())
        gui::prompter().error(wxString::FromUTF8(r.deviceError));
    if (r.fileFailed)
        gui::prompter().error(kMsgWriteFailed);

    // An earlier encoding is finished first: one worker at a time.
    waitForEncoding();
    auto job = std::make_unique<Encoding>();
    job->target = gui::pathFromWx(recordingTarget_);
    job->raw = rawPathFor(job->target);
    Encoding* j = job.get();
    // The record is in place before the thread starts, so the posted finishEncoding can find it.
    // It is destroyed only after the join, which keeps j valid for the worker.
    encoding_ = std::move(job);
    // The encoder is made here, so that it is the one in use when the
    // recording stopped.
    std::shared_ptr<Mp3Encoder> encoder = makeMp3Encoder();
    j->worker = std::thread([this, j, encoder] {
        // The raw file carries no format of its own here, so the capture has to write what a
        // default RawFormat describes.
        const EncodeResult r = encoder->encodeRaw(j->raw, RawFormat{}, j->target);
        j->ok = r.ok;
        j->error = r.error;
        // Set after ok and error, because a reader that sees done as true relies on both being
        // complete.
        j->done = true;
        CallAfter(&MP3Recorder::finishEncoding);
    });
}

} // namespace vokabrix::audio
