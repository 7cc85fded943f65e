#pragma once

// The small modal dialog in which the user records a sound: "Start" begins
// capturing into a WAV file, "Stop" ends it and closes the dialog with OK;
// "Abbrechen" throws the recording away.

#include <wx/dialog.h>
#include <wx/timer.h>

#include <chrono>
#include <memory>
#include <string>

class wxButton;
class wxStaticText;

namespace vokabrix::audio {

class SoundCapture;

class RecordDialog : public wxDialog {
public:
    RecordDialog(wxWindow* parent, const std::string& wavPath);
    ~RecordDialog() override;

    void startRecording();
    void stopRecording();
    bool isRecording() const;
    // True once a recording was made and stopped.
    bool hasRecording() const { return recorded_; }

private:
    void buildLayout();
    void onCancel(wxCommandEvent& event);
    void onTick(wxTimerEvent& event);
    void updateControls();

    std::string wavPath_;
    std::unique_ptr<SoundCapture> capture_;
    bool recorded_ = false;
    std::chrono::steady_clock::time_point started_;
    wxTimer tick_;
    wxButton* startButton_ = nullptr;
    wxButton* stopButton_ = nullptr;
    wxStaticText* status_ = nullptr;
};

} // namespace vokabrix::audio
