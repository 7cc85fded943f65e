/*
 * Runs a learning session as a state machine: each call reports how one dialog closed and returns
 * the step to show next. step_ holds the step last returned, and a closing call that does not fit
 * its screen gives it back unchanged and records nothing. A turn leads from the front to the back,
 * with detours through the edit that return to the front, and a recorded answer starts the next
 * turn or ends the run. Between calls only the position and the turn's data are kept; the card
 * itself is fetched from kartei_ again each time.
 */
#include "learning/TimeMethodRun.h"

#include "learning/BackDialogIds.h"
#include "learning/EditedCard.h"
#include "learning/FrontDialogIds.h"
#include "learning/LearningTexts.h"
#include "learning/TimeMethod.h"

namespace vokabrix {

TimeMethodRun::TimeMethodRun(Kartei& kartei, LearningServices services)
    : kartei_(kartei), services_(services) {}

// Empty when position_ does not name a card; the methods that show a step then end the run.
OptionalCard TimeMethodRun::card() const {
    return kartei_.cardAt(static_cast<std::int64_t>(position_));
}

LearningStep TimeMethodRun::start(Millis now) {
    return step_ = beginTurn(now);
}

LearningStep TimeMethodRun::beginTurn(Millis now) {
    turnStart_ = now;
    const auto pick = pickTimeMethodCard(kartei_, now, services_.random);
    if (!pick)
        return finish();
    if (!pick->anyAvailable)
        services_.host.showMessage(texts::kNoCardDue);
    position_ = pick->position;
    inTime_ = true;
    typed_.clear();
    frontTitle_ = texts::kFrontTitle;
    return showFront(true);
}

LearningStep TimeMethodRun::showFront(bool newDialog) {
    const auto c = card();
    if (!c)
        return finish();
    LearningStep step;
    step.screen = Screen::front;
    step.position = position_;
    step.card = *c;
    step.title = frontTitle_;
    step.newDialog = newDialog;
    step.placement = Placement::centredOnParent;
    // An out-of-range coordinate falls back to 0 rather than to the nearest limit: 500 stays 500,
    // but 501 becomes 0.
    step.x = clampedDialogX(c->layoutVorne.posX);
    step.y = clampedDialogY(c->layoutVorne.posY);
    return step;
}

LearningStep TimeMethodRun::showBack() {
    const auto c = card();
    if (!c)
        return finish();
    LearningStep step;
    step.screen = Screen::back;
    step.position = position_;
    step.card = *c;
    step.title = texts::kBackTitle;
    step.newDialog = true;
    step.placement = Placement::atPosition;
    step.x = clampedDialogX(c->layoutHinten.posX);
    step.y = clampedDialogY(c->layoutHinten.posY);
    step.compareAnswer = c->PruefeEingabe;
    return step;
}

LearningStep TimeMethodRun::showEdit() {
    const auto c = card();
    if (!c)
        return finish();
    LearningStep step;
    step.screen = Screen::edit;
    step.position = position_;
    step.card = *c;
    step.title = texts::kCardEntryTitle;
    step.newDialog = true;
    step.placement = Placement::centredOnParent;
    return step;
}

// Does not set step_ itself; the public methods assign what it returns, and only then does ended()
// turn true.
LearningStep TimeMethodRun::finish() {
    LearningStep step;
    step.screen = Screen::end;
    step.position = position_;
    return step;
}

LearningStep TimeMethodRun::frontClosed(int buttonId, Millis now, const SeitenLayout& layout,
                                        std::string_view typedAnswer) {
    if (step_.screen != Screen::front)
        return step_;
    auto c = card();
    if (!c)
        return step_ = finish();
    typed_ = std::string(typedAnswer);
    // A quick card closed exactly 5 seconds after turnStart_ is already late. The result is kept
    // for backClosed. After an edit it is worked out again from the same turnStart_, so time spent
    // editing counts.
    inTime_ = answeredInTime(*c, turnStart_, now);
    if (!inTime_)
        services_.host.showMessage(texts::kTooSlow);
    // This comes before the button is looked at, so the plug-in also starts when the learner chose
    // to edit or to end.
    if (!c->kartePlugin.empty() && services_.host.allowPlugin(c->kartePlugin)) {
        // The copy stays valid whatever happens to the card file while the program runs.
        const Karte plugin = *c;
        const auto outcome = runCardPlugin(plugin, services_.processes, services_.documents);
        if (!outcome.failure.empty())
            services_.host.showMessage(outcome.failure);
        c = card(); // the host may have run the event loop meanwhile
        if (!c)
            return step_ = finish();
    }
    kartei_.setLayout(static_cast<std::int64_t>(position_), false, layout);
    switch (buttonId) {
    case front_dialog::kTurn:
        return step_ = showBack();
    case front_dialog::kEdit:
        return step_ = showEdit();
    // Any other button ends the run with the layout stored but no answer recorded.
    default:
        return step_ = finish();
    }
}

AnswerCheck TimeMethodRun::checkAnswer(std::string_view backText) {
    const auto c = card();
    // typed_ is the text frontClosed stored, so this belongs after the front has closed. Without a
    // card the comparison runs with no gaps.
    AnswerCheck check = checkTypedAnswer(backText, c ? c->luecken : std::vector<Luecke>{}, typed_);
    if (check.failed)
        services_.host.showMessage(texts::kCompareFailed);
    return check;
}

LearningStep TimeMethodRun::backClosed(int buttonId, Millis now, const SeitenLayout& layout) {
    if (step_.screen != Screen::back)
        return step_;
    const auto pos = static_cast<std::int64_t>(position_);
    // A refused layout ends the run before an answer is recorded for that position.
    if (!kartei_.setLayout(pos, true, layout))
        return step_ = finish();
    switch (buttonId) {
    case back_dialog::kKnown:
        // Passing inTime_ instead of true makes a late quick card count as missed. The answer must
        // be recorded before beginTurn, which picks the next card from the due times in kartei_.
        kartei_.recordAnswer(pos, inTime_, now);
        return step_ = beginTurn(now);
    case back_dialog::kNotKnown:
        kartei_.recordAnswer(pos, false, now);
        return step_ = beginTurn(now);
    case back_dialog::kKnownEnd:
        kartei_.recordAnswer(pos, inTime_, now);
        return step_ = finish();
    case back_dialog::kEdit:
        // No answer is recorded here; the learner sees the front again and answers after turning
        // it.
        return step_ = showEdit();
    case back_dialog::kNotKnownEnd:
    default: // closed by its close box or Escape
        kartei_.recordAnswer(pos, false, now);
        return step_ = finish();
    }
}

LearningStep TimeMethodRun::editFinished(bool accepted, const Karte& edited) {
    if (step_.screen != Screen::edit)
        return step_;
    const auto c = card();
    if (!c)
        return step_ = finish();
    if (accepted) {
        kartei_.replaceCard(static_cast<std::int64_t>(position_), withUnshownFields(*c, edited));
        // This title lasts for the rest of the turn; beginTurn restores the usual one.
        frontTitle_ = texts::kFrontTitleAfterEdit;
    }
    // accepted also serves as newDialog: replaced content needs a new front dialog, while a
    // cancelled edit shows the open one again.
    return step_ = showFront(accepted);
}

} // namespace vokabrix
