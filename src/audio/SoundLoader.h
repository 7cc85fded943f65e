#pragma once

// The panel with which a card side gets its sound: "Auswählen" takes an MP3
// file as it is or encodes a WAV file to a temporary MP3 on a worker thread,
// "Aufnehmen" records a new sound, "Abspielen" plays the current one, and
// saveSound puts the sound file at the card's path.

#include "audio/Mp3Encoder.h"

#include <wx/panel.h>

#include <functional>
#include <future>
#include <memory>

namespace vokabrix::audio {

class WMp3;

class SoundLoader : public wxPanel {
public:
    SoundLoader(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    // Waits for a running encoding, stops playback and removes a temporary file.
    ~SoundLoader() override;

    // A card's stored sound (relative to the card file folder) or empty. A
    // temporary file the panel held before is removed.
    void setSoundPath(const wxString& path);
    const wxString& soundPath() const { return soundPath_; }
    void resetTemporary() { isTemporary_ = false; }
    bool isTemporary() const { return isTemporary_; }

    // Puts the sound file at path; true when it lies there afterwards.
    bool saveSound(const wxString& path);

    // The modal recording dialog; tests replace it. Returns true when a WAV
    // file was recorded into the given path.
    using RecordFunction = std::function<bool(wxWindow* parent, const std::string& wavPath)>;
    void setRecordFunction(RecordFunction record) { record_ = std::move(record); }

    bool isEncoding() const;
    // Waits until a running encoding has finished and reports its failure.
    void waitForEncoding();
    // The engine that plays MP3 sounds; nullptr before the first one.
    WMp3* mp3Engine() const { return engine_.get(); }

    void onChoose(wxCommandEvent& event);
    void onRecord(wxCommandEvent& event);
    void onPlay(wxCommandEvent& event);

private:
    struct TempName {
        wxString placeholder; // the unique name the system made, kept as a reservation
        wxString path;        // the name used: placeholder + ".mp3" for MP3 files
    };

    void buildLayout();
    TempName makeTempName(const wxString& prefix, bool mp3);
    void dropTemporary();
    void stopPlaying();
    bool playMp3(const std::string& path);

    wxString soundPath_;
    bool isTemporary_ = false;
    wxString placeholder_; // belongs to a temporary soundPath_
    std::future<EncodeResult> encoding_;
    RecordFunction record_;
    std::unique_ptr<WMp3> engine_;
    bool engineReady_ = false;
};

} // namespace vokabrix::audio
