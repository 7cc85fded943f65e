#pragma once

// The panel with which a card side gets its sound: "Auswählen" takes an MP3
// file as it is or encodes a WAV file to a temporary MP3, "Aufnehmen" records a
// new sound and encodes the recording to a temporary MP3, "Abspielen" plays the
// current one, and saveSound puts the sound file at the card's path.
//
// Encoding runs on a worker thread. Where the panel needs its result (playing,
// saving, the next recording) it waits with the windows painting but disabled.
// A recording becomes the panel's sound when its encoding has finished; until
// then the sound before stays. When the encoding of a recording fails, the
// recorded WAV file stays and a message names it, also when the panel is gone
// by then.

#include "audio/Mp3Encoder.h"

#include <wx/panel.h>

#include <functional>
#include <memory>

namespace vokabrix::audio {

class WMp3;

class SoundLoader : public wxPanel {
public:
    SoundLoader(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    // Stops playback and removes a temporary file; a running encoding finishes
    // on its own and then removes what it made (see above for recordings).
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
    // Waits until a running encoding has finished (windows painting, input
    // blocked) and takes its result; reports a failure.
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
    struct Job;

    void buildLayout();
    TempName makeTempName(const wxString& prefix, bool mp3);
    void startEncoding(const wxString& from, const TempName& to, bool recording);
    // Takes the result of a finished encoding (from the worker's call, or after a wait).
    void finishEncoding();
    // Leaves a running encoding to itself: it removes its files when done.
    void abandonEncoding();
    void dropTemporary();
    void stopPlaying();
    bool playMp3(const std::string& path);

    wxString soundPath_;
    bool isTemporary_ = false;
    wxString placeholder_; // belongs to a temporary soundPath_
    std::shared_ptr<Job> job_;
    bool waiting_ = false;
    RecordFunction record_;
    std::unique_ptr<WMp3> engine_;
    bool engineReady_ = false;
};

} // namespace vokabrix::audio
