#pragma once

// A small panel with transport buttons that plays the MP3 file its owner names
// through its own engine: "Pause", "Play", "Stop", "<<<" and ">>>".

#include <wx/panel.h>
#include <wx/timer.h>

#include <memory>

class wxButton;

namespace vokabrix::audio {

class WMp3;

class MP3Player : public wxPanel {
public:
    MP3Player(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~MP3Player() override;

    // Sets the file to play; does not start playing.
    void setFile(const wxString& path);
    // The same as the "Play" button.
    void play();
    // Stops the engine when it is playing.
    void stopPlayback();

    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    bool isAvailable() const { return engine_ != nullptr; }
    // The engine, for the owner's tests; nullptr when unavailable.
    WMp3* engine() const { return engine_.get(); }

    void onPause(wxCommandEvent& event);
    void onPlay(wxCommandEvent& event);
    void onStop(wxCommandEvent& event);
    void onBack(wxCommandEvent& event);
    void onForward(wxCommandEvent& event);

private:
    void buildLayout();
    void seekBy(int seconds);
    void setPlaying(bool playing);
    void updateButtons();
    void onTimer(wxTimerEvent& event);

    std::unique_ptr<WMp3> engine_;
    wxString file_;
    wxString openedFile_;
    bool engineReady_ = false; // initialised once, from the first file played
    bool playing_ = false;
    bool paused_ = false;
    wxTimer endWatch_;

    wxButton* pauseButton_ = nullptr;
    wxButton* playButton_ = nullptr;
    wxButton* stopButton_ = nullptr;
    wxButton* backButton_ = nullptr;
    wxButton* forwardButton_ = nullptr;
};

} // namespace vokabrix::audio
