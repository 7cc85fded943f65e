/*
 * Turns the closing of each learning dialog into the next screen to show. A turn picks a card and
 * copies it; the front leads to the back, the back to the next turn, and an edit from either side
 * returns to the front. step_ holds the screen last handed out, and a handler called for a
 * different screen returns it unchanged, so a repeated close does not count an answer twice. The
 * run ends as soon as no card is being asked.
 */
#include "learning/BoxSystemRun.h"

#include "learning/BackDialogIds.h"
#include "learning/BoxSystem.h"
#include "learning/EditedCard.h"
#include "learning/FrontDialogIds.h"
#include "learning/LearningTexts.h"

namespace vokabrix {

// Only a reference to the card file is kept, so it must outlive the run.
BoxSystemRun::BoxSystemRun(Kartei& kartei, LearningServices services)
    : kartei_(kartei), services_(services) {}

std::optional<std::int64_t> BoxSystemRun::filePosition() const {
    const auto position = currentBoxCard(kartei_);
    if (!position)
        return std::nullopt;
    return static_cast<std::int64_t>(*position);
}

LearningStep BoxSystemRun::start() {
    return step_ = beginTurn();
}

LearningStep BoxSystemRun::beginTurn() {
    const auto position = pickBoxCard(kartei_, services_.random);
    if (!position)
        return finish();
    copy_ = kartei_.cardCopyAt(static_cast<std::int64_t>(*position));
    // Set anew each turn, because an accepted edit changes the title for the rest of its turn.
    frontTitle_ = texts::kFrontTitle;
    return showFront(true);
}

LearningStep BoxSystemRun::showFront(bool newDialog) {
    const auto position = currentBoxCard(kartei_);
    if (!position)
        return finish();
    LearningStep step;
    step.screen = Screen::front;
    step.position = *position;
    step.card = copy_;
    step.title = frontTitle_;
    step.newDialog = newDialog;
    step.placement = Placement::atPosition; // the top-left corner of the screen
    return step;
}

LearningStep BoxSystemRun::showBack() {
    const auto position = currentBoxCard(kartei_);
    if (!position)
        return finish();
    LearningStep step;
    step.screen = Screen::back;
    step.position = *position;
    step.card = copy_;
    step.title = texts::kBackTitle;
    step.newDialog = true;
    step.placement = Placement::atPosition;
    return step;
}

LearningStep BoxSystemRun::showEdit() {
    const auto position = currentBoxCard(kartei_);
    if (!position)
        return finish();
    LearningStep step;
    step.screen = Screen::edit;
    step.position = *position;
    // Taken afresh from the card file, because copy_ dates from the pick or the last accepted
    // edit.
    step.card = kartei_.cardCopyAt(static_cast<std::int64_t>(*position));
    step.title = texts::kCardEntryTitle;
    step.newDialog = true;
    step.placement = Placement::centredOnParent;
    return step;
}

LearningStep BoxSystemRun::finish() {
    LearningStep step;
    step.screen = Screen::end;
    // If the last answer dropped its card, the packet position now names the card that moved up.
    // If the dropped card was the last in the packet, there is none and step.position keeps its
    // default.
    if (const auto position = currentBoxCard(kartei_))
        step.position = *position;
    return step;
}

LearningStep BoxSystemRun::frontClosed(int buttonId, const SeitenLayout& layout) {
    if (step_.screen != Screen::front)
        return step_;
    const auto pos = filePosition();
    if (!pos)
        return step_ = finish();
    kartei_.setLayout(*pos, false, layout);
    if (buttonId == front_dialog::kEdit)
        return step_ = showEdit();
    if (buttonId != front_dialog::kTurn)
        return step_ = finish();
    // The host is asked only about cards that have a plug-in. Neither a refusal nor a failed start
    // keeps the card from being turned.
    if (!copy_.kartePlugin.empty() && services_.host.allowPlugin(copy_.kartePlugin)) {
        const Karte plugin = copy_;
        const auto outcome = runCardPlugin(plugin, services_.processes, services_.documents);
        if (!outcome.failure.empty())
            services_.host.showMessage(outcome.failure);
    }
    return step_ = showBack();
}

LearningStep BoxSystemRun::backClosed(int buttonId, const SeitenLayout& layout) {
    if (step_.screen != Screen::back)
        return step_;
    const auto pos = filePosition();
    if (!pos)
        return step_ = finish();
    kartei_.setLayout(*pos, true, layout);
    switch (buttonId) {
    case back_dialog::kKnown:
        recordBoxAnswer(kartei_, true);
        return step_ = beginTurn();
    case back_dialog::kNotKnown:
        recordBoxAnswer(kartei_, false);
        return step_ = beginTurn();
    case back_dialog::kKnownEnd:
        recordBoxAnswer(kartei_, true);
        return step_ = finish();
    case back_dialog::kEdit:
        return step_ = showEdit();
    // Unlike on the front, closing the dialog without choosing a button counts as a wrong answer.
    case back_dialog::kNotKnownEnd:
    default: // closed by its close box or Escape
        recordBoxAnswer(kartei_, false);
        return step_ = finish();
    }
}

LearningStep BoxSystemRun::editFinished(bool accepted, const Karte& edited) {
    if (step_.screen != Screen::edit)
        return step_;
    const auto pos = filePosition();
    if (!pos)
        return step_ = finish();
    if (accepted) {
        const Karte replacement = withUnshownFields(kartei_.cardCopyAt(*pos), edited);
        kartei_.replaceCard(static_cast<std::int64_t>(step_.position), replacement);
        // Without this the front and back would go on showing the card as it was before the edit.
        copy_ = replacement;
        frontTitle_ = texts::kFrontTitleAfterEdit;
    }
    // This also follows an edit begun on the back, so the card must be turned again before it can
    // be answered. A cancelled edit passes false for newDialog.
    return step_ = showFront(accepted);
}

} // namespace vokabrix
