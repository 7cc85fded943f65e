/*
 * Routes the card view's sound through a replaceable object: cardSound() returns the installed
 * substitute, or else the one backed by the audio layer. MP3 files go through a player panel that
 * createPlayer() makes, other files straight to asynchronous WAV playback.
 */
#include "display/CardSound.h"

#include "audio/MP3Player.h"
#include "audio/WavPlayback.h"
#include "gui/Encoding.h"

namespace vokabrix::display {
namespace {

// Deleting this adapter leaves the panel alive, since the parent window destroys it.
class Mp3PanelPlayer : public CardSoundPlayer {
public:
    explicit Mp3PanelPlayer(audio::MP3Player* panel) : panel_(panel) {}
    wxWindow* window() override { return panel_; }
    void stopPlayback() override { panel_->stopPlayback(); }
    void setFile(const wxString& path) override { panel_->setFile(path); }
    void play() override { panel_->play(); }

private:
    audio::MP3Player* panel_; // owned by its parent window
};

class AudioLayerSound : public CardSound {
public:
    std::unique_ptr<CardSoundPlayer> createPlayer(wxWindow* parent, int id, long style) override {
        return std::make_unique<Mp3PanelPlayer>(
            new audio::MP3Player(parent, id, wxDefaultPosition, wxDefaultSize, style));
    }
    void playOther(const wxString& path) override {
        // The audio layer plays WAV files; anything it cannot play stays silent.
        audio::playWaveAsync(gui::pathFromWx(path));
    }
};

CardSound* g_sound = nullptr;

} // namespace

CardSound& cardSound() {
    static AudioLayerSound real;
    return g_sound ? *g_sound : real;
}

// The caller must keep the object alive until another one or nullptr is installed.
void setCardSound(CardSound* sound) {
    g_sound = sound;
}

} // namespace vokabrix::display
