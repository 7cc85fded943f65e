#pragma once

// What a learning run asks of the windows that host it: the screen to show next,
// messages, and the services it starts programs and draws random numbers with.

#include "common/ProcessRunner.h"
#include "learning/CardPlugin.h"
#include "learning/Random.h"
#include "model/Karte.h"

#include <cstddef>
#include <string>

namespace vokabrix {

enum class Screen {
    front, // the front learning dialog
    back,  // the back learning dialog
    edit,  // the card entry dialog, loaded with the step's card
    end,   // the run is over
};

enum class Placement {
    centredOnParent, // created at (x, y), then centred on the main window once sized
    atPosition,      // placed at (x, y)
};

struct LearningStep {
    Screen screen = Screen::end;
    std::size_t position = 0; // the card's position in the card list
    Karte card;               // the card to show, or to load into the card entry dialog
    std::string title;        // UTF-8 window title
    // Front: true when a new front dialog is to be made; false when the one that
    // is open (after a cancelled edit) is shown again, keeping its title.
    bool newDialog = false;
    Placement placement = Placement::atPosition;
    int x = 0;
    int y = 0;
    // Back: the typed answer is compared with the back side's text once the back
    // side is shown (the run's checkAnswer).
    bool compareAnswer = false;
};

// The windows' side of a run.
class LearningHost {
public:
    virtual ~LearningHost() = default;
    // A modal notice (caption "Message", OK button, no parent); UTF-8.
    virtual void showMessage(const std::string& text) = 0;
    // Whether the card's plug-in may start: plugin is kartePlugin as the card
    // names it (Windows-1252). A card file from elsewhere must not start
    // programs unasked; a refused plug-in is skipped and the run goes on.
    virtual bool allowPlugin(const std::string& plugin) {
        (void)plugin;
        return true;
    }
};

struct LearningServices {
    LearningHost& host;
    Random& random = sharedRandom();
    ProcessRunner& processes = processRunner();
    DocumentOpener& documents = documentOpener();
};

// Where a learning dialog of the time method is created: the side's stored
// position, each coordinate replaced by 0 when outside 0..500 (x) or 0..400 (y).
inline int clampedDialogX(int posX) {
    return posX < 0 || posX > 500 ? 0 : posX;
}
inline int clampedDialogY(int posY) {
    return posY < 0 || posY > 400 ? 0 : posY;
}

} // namespace vokabrix
