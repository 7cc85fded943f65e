#pragma once

// A card view panel on the screen, a card file folder with real media files,
// and a sound stand-in that records what would play.

#include "RealFiles.h"
#include "ScreenGrab.h"

#include "display/CardSound.h"
#include "display/karteanschauen_neu.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/panel.h>

#include <string>
#include <vector>

namespace vokabrix::display::test {

// What the card view asked of its sound.
struct SoundLog {
    std::vector<std::string> calls; // "stop", "set <path>", "play", "other <path>"
};

class RecordingSound : public CardSound {
public:
    RecordingSound() { setCardSound(this); }
    ~RecordingSound() override { setCardSound(nullptr); }

    std::unique_ptr<CardSoundPlayer> createPlayer(wxWindow* parent, int id, long style) override;
    void playOther(const wxString& path) override {
        log.calls.push_back("other " + path.utf8_string());
    }
    SoundLog log;
};

class CardViewTest : public ::testing::Test {
protected:
    void SetUp() override;

    // A file below the card file folder, made from bytes.
    void writeMedia(const std::string& relative, const std::string& bytes);
    void show(const Karte& card, int side);

    RecordingSound sound;
    vokabrix::test::ScriptedPrompter prompter;
    std::string folder; // the card file folder
    karteanschauen_neu* view = nullptr;
};

} // namespace vokabrix::display::test
