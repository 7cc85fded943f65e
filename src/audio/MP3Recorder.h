#pragma once

// A small panel that records from the default sound input into an MP3 file:
// "Start" captures raw samples into a file beside the target, "Stop" ends the
// capture and encodes that file into the target on a worker thread, so the
// window stays responsive; the raw file is removed once the MP3 is written and
// kept (with a message that names it) when encoding fails.

#include <wx/panel.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace vokabrix::audio {

class SoundCapture;

class MP3Recorder : public wxPanel {
public:
    MP3Recorder(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    // A running recording is stopped and encoded; waits for the encoding.
    ~MP3Recorder() override;

    // The MP3 file to record into; empty: nothing to record.
    void setFile(const wxString& path);
    const wxString& file() const { return file_; }
    bool isRecording() const;

    void startRecording();
    // Ends the capture and starts encoding; returns without waiting for it.
    void stopRecording();
    // True from stopRecording until the target file is written (or failed).
    bool isEncoding() const;
    // Waits until the last recording is encoded and its result reported, so
    // that the target file can be used. The windows keep painting meanwhile but
    // take no input.
    void waitForEncoding();

    // Called with the path of each MP3 file a recording was encoded into.
    void onWritten(std::function<void(const std::string& path)> written) {
        written_ = std::move(written);
    }

    void onStart(wxCommandEvent& event);
    void onStop(wxCommandEvent& event);

private:
    struct Encoding {
        std::string raw;
        std::string target;
        std::thread worker;
        std::atomic<bool> done{false};
        bool ok = false;
        std::string error;
    };
    // Joins a finished encoding and reports its result (on the UI thread).
    void finishEncoding();

    std::unique_ptr<SoundCapture> capture_;
    std::unique_ptr<Encoding> encoding_;
    wxString file_;
    wxString recordingTarget_;
    std::function<void(const std::string&)> written_;
    bool waiting_ = false;
    bool destroying_ = false;
};

} // namespace vokabrix::audio
