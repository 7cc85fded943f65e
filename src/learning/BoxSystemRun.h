#pragma once

// A learning run by the box system, driven by the identifiers of the buttons that
// close the dialogs. Used like TimeMethodRun, without the clock: no quick-card
// limit and no typed-answer comparison. Each turn works on a copy of the card
// taken when it was picked (the step's card); answers, layouts and edits go to the
// card in the card file. Packet and pool stay in the card file between runs.
//
//   BoxSystemRun run(kartei, {.host = host});  // mark the card file modified first
//   LearningStep step = run.start();
//   front: step = run.frontClosed(id, layoutWithPosition);
//   back:  step = run.backClosed(id, layoutWithPosition);
//   edit:  step = run.editFinished(result == OK, dialogCard);

#include "learning/LearningStep.h"
#include "model/Kartei.h"

namespace vokabrix {

class BoxSystemRun {
public:
    BoxSystemRun(Kartei& kartei, LearningServices services);

    // The first turn; ends at once when the card file holds no card.
    LearningStep start();
    // Stores the layout; "&Umdrehen" starts the card's plug-in and turns the card,
    // "&Bearbeiten" edits it, anything else ends the run with nothing recorded.
    LearningStep frontClosed(int buttonId, const SeitenLayout& layout);
    // Stores the layout, records the answer as the button says and goes on.
    LearningStep backClosed(int buttonId, const SeitenLayout& layout);
    // When accepted, edited replaces both the card in the card file and the
    // turn's copy (keeping what the dialog does not show). The front is shown again.
    LearningStep editFinished(bool accepted, const Karte& edited);

    const LearningStep& current() const { return step_; }
    bool ended() const { return step_.screen == Screen::end; }

private:
    LearningStep beginTurn();
    LearningStep showFront(bool newDialog);
    LearningStep showBack();
    LearningStep showEdit();
    LearningStep finish();
    std::optional<std::int64_t> filePosition() const;

    Kartei& kartei_;
    LearningServices services_;
    LearningStep step_;
    Karte copy_;
    std::string frontTitle_;
};

} // namespace vokabrix
