#pragma once

// A learning run by the time method, driven by the identifiers of the buttons that
// close the dialogs and by the clock. The windows show what each step says and
// report back how the dialog closed:
//
//   TimeMethodRun run(kartei, {.host = host});      // mark the card file modified first
//   LearningStep step = run.start(now());
//   while (step.screen != Screen::end) {
//       switch (step.screen) {
//       case Screen::front: // show step.card's side 0; answer field focused if PruefeEingabe
//           step = run.frontClosed(id, now(), layoutWithPosition, typedAnswer);
//           break;
//       case Screen::back:  // show side 1; if step.compareAnswer, apply
//                           // run.checkAnswer(textOfTheBackView) before running it
//           step = run.backClosed(id, now(), layoutWithPosition);
//           break;
//       case Screen::edit:  // card entry dialog loaded with step.card
//           step = run.editFinished(result == OK, dialogCard);
//           break;
//       }
//   }
//
// Messages (nothing due, too slow, a plug-in that could not start, a failed
// comparison) go to the host while the call runs, in the order they arise.
// Answers and layouts are written into the card in the card file.

#include "common/Clock.h"
#include "learning/AnswerCheck.h"
#include "learning/LearningStep.h"
#include "model/Kartei.h"

#include <string>
#include <string_view>

namespace vokabrix {

class TimeMethodRun {
public:
    TimeMethodRun(Kartei& kartei, LearningServices services);

    // The first turn: picks the card (telling the host when none is due) and shows
    // its front. Ends at once when the card file holds no card.
    LearningStep start(Millis now);

    // The front dialog closed with buttonId at now. layout is the panel's layout
    // with the dialog's position; typedAnswer the answer field's text
    // (Windows-1252). Checks the quick-card limit, starts the card's plug-in,
    // stores the layout, then turns the card, edits it or ends the run.
    LearningStep frontClosed(int buttonId, Millis now, const SeitenLayout& layout,
                             std::string_view typedAnswer = {});

    // Compares the typed answer with the back side's text (Windows-1252, as the
    // back view shows it); on failure tells the host and marks nothing.
    AnswerCheck checkAnswer(std::string_view backText);

    // The back dialog closed: stores the layout, records the answer as the button
    // says and goes on with the next turn, the edit or the end.
    LearningStep backClosed(int buttonId, Millis now, const SeitenLayout& layout);

    // The card entry dialog closed; when accepted, edited replaces the card (keeping
    // what the dialog does not show). The front is shown again either way; the
    // turn's start instant stays.
    LearningStep editFinished(bool accepted, const Karte& edited);

    const LearningStep& current() const { return step_; }
    bool ended() const { return step_.screen == Screen::end; }

private:
    LearningStep beginTurn(Millis now);
    LearningStep showFront(bool newDialog);
    LearningStep showBack();
    LearningStep showEdit();
    LearningStep finish();
    OptionalCard card() const;

    Kartei& kartei_;
    LearningServices services_;
    LearningStep step_;
    std::size_t position_ = 0;
    Millis turnStart_ = 0;
    bool inTime_ = true;
    std::string typed_;
    std::string frontTitle_;
};

} // namespace vokabrix
