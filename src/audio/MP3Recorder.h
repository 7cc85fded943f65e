#pragma once

// A small panel that records from the default sound input into an MP3 file:
// "Start" captures raw samples into a file beside the target, "Stop" ends the
// capture and encodes that file into the target.

#include <wx/panel.h>

#include <memory>

namespace vokabrix::audio {

class SoundCapture;

class MP3Recorder : public wxPanel {
public:
    MP3Recorder(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    // A running recording is stopped and encoded.
    ~MP3Recorder() override;

    // The MP3 file to record into; empty: nothing to record.
    void setFile(const wxString& path);
    const wxString& file() const { return file_; }
    bool isRecording() const;

    void startRecording();
    void stopRecording();

    void onStart(wxCommandEvent& event);
    void onStop(wxCommandEvent& event);

private:
    std::unique_ptr<SoundCapture> capture_;
    wxString file_;
    wxString recordingTarget_;
};

} // namespace vokabrix::audio
