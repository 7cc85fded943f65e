#pragma once

// The card view's sound: the MP3 player panel below the card and the
// asynchronous playback of other sound files. The program uses the audio
// layer; tests install their own to see what would play.

#include <wx/string.h>

#include <memory>

class wxWindow;

namespace vokabrix::display {

class CardSoundPlayer {
public:
    virtual ~CardSoundPlayer() = default;
    // The player panel, a child of the card view.
    virtual wxWindow* window() = 0;
    // Stops the player when it is playing.
    virtual void stopPlayback() = 0;
    virtual void setFile(const wxString& path) = 0;
    virtual void play() = 0;
};

class CardSound {
public:
    virtual ~CardSound() = default;
    virtual std::unique_ptr<CardSoundPlayer> createPlayer(wxWindow* parent, int id, long style) = 0;
    // Starts a sound file that is no MP3 and returns at once.
    virtual void playOther(const wxString& path) = 0;
};

CardSound& cardSound();
void setCardSound(CardSound* sound); // not owned; nullptr restores the audio layer

} // namespace vokabrix::display
