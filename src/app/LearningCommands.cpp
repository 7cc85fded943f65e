// "Lernen": browsing and the two learning schedules. The runs decide what comes
// next (learning/); here each of their steps is shown in its dialog.

#include "app/CardEditing.h"
#include "app/LearningWindows.h"
#include "app/MainWindow.h"
#include "display/BrowseDialogIds.h"
#include "display/durchblaettern.h"
#include "display/karteanschauen_neu.h"
#include "display/lerndialog_hinten.h"
#include "display/lerndialog_vorne.h"
#include "gui/Encoding.h"
#include "learning/BoxSystemRun.h"
#include "learning/LearningTexts.h"
#include "learning/TimeMethodRun.h"

#include <wx/textctrl.h>

#include <memory>

namespace vokabrix::app {
namespace {

using display::DialogPlacement;

// Dialogs of a run are destroyed by the toolkit once the events for them are done.
struct DestroyWindow {
    void operator()(wxWindow* window) const { window->Destroy(); }
};
// The deleter is called only for a pointer that is not null, so reset() on an empty DialogPtr does
// nothing.
template <class Dialog> using DialogPtr = std::unique_ptr<Dialog, DestroyWindow>;

DialogPlacement placementOf(const LearningStep& step) {
    return step.placement == Placement::centredOnParent ? DialogPlacement::centreOnParent
                                                        : DialogPlacement::moveToPosition;
}

// Shows the steps of one run in the front and back learning dialogs. The front
// dialog stays while the back one is shown, and is shown again after an edit
// that was cancelled.
template <class Run> class RunWindows {
public:
    // Only references are kept: the window and the run must outlive this object.
    RunWindows(lern_hauptfenster& window, Run& run) : window_(window), run_(run) {}

    // Each handler shows one modal window, hands its outcome to the run and returns the run's next
    // step, for example front, back, front, end. A run that starts with the end step shows no
    // dialog and never reaches cardsChanged here.
    void drive(LearningStep step) {
        while (step.screen != Screen::end) {
            switch (step.screen) {
            case Screen::front:
                step = showFront(step);
                break;
            case Screen::back:
                step = showBack(step);
                break;
            case Screen::edit:
                step = edit(step);
                break;
            case Screen::end:
                break;
            }
            // Each closed dialog stored a layout, an answer or an edit: the
            // recovery copy follows every one of them.
            window_.cardsChanged();
        }
        back_.reset();
        // A run that ends from the front side or after an edit can still hold its front dialog
        // here.
        front_.reset();
    }

private:
    LearningStep showFront(const LearningStep& step) {
        // Without a request for a new dialog, the one still held is filled again and reused. The
        // panel belongs to the dialog, so the reference to it is taken only after this choice.
        if (step.newDialog || !front_)
            front_.reset(new display::lerndialog_vorne(&window_, wxID_ANY,
                                                       wxString::FromUTF8(step.title),
                                                       wxPoint(step.x, step.y), wxSize(400, 300)));
        display::karteanschauen_neu& panel = *front_->panel();
        panel.showCard(step.card, 0);
        display::fitDialogToPanel(*front_, panel, step.card.layoutVorne, placementOf(step),
                                  wxPoint(step.x, step.y));
        // Only a card that checks typed input gets the focus in its answer field, so that the
        // learner can type at once.
        if (step.card.PruefeEingabe)
            panel.answerField()->SetFocus();
        const int result = front_->ShowModal();
        // ShowModal hides the dialog but does not destroy it, so its position, layout and typed
        // text can still be read here.
        return frontClosed(result, display::layoutWithPosition(*front_, panel),
                           gui::toCp1252(panel.answerField()->GetValue()));
    }

    LearningStep showBack(const LearningStep& step) {
        back_.reset(new display::lerndialog_hinten(&window_, wxID_ANY,
                                                   wxString::FromUTF8(step.title),
                                                   wxPoint(step.x, step.y), wxSize(400, 300)));
        display::karteanschauen_neu& panel = *back_->panel();
        panel.showCard(step.card, 1);
        display::fitDialogToPanel(*back_, panel, step.card.layoutHinten, placementOf(step),
                                  wxPoint(step.x, step.y));
        // The comparison reads the back's text out of the panel, so it has to follow showCard, and
        // the marks must be in place before ShowModal blocks. The typed answer is not passed here:
        // it went to the run in frontClosed.
        if (step.compareAnswer) {
            const AnswerCheck check = checkAnswer(gui::toCp1252(panel.textView()->GetValue()));
            back_->showMarkedAnswer(gui::fromCp1252(check.shown.text), check.shown.marks);
        }
        const int result = back_->ShowModal();
        // The layout is read from the dialog, so this has to come before back_ is reset.
        LearningStep next = backClosed(result, display::layoutWithPosition(*back_, panel));
        back_.reset();
        // Only an edit keeps the front dialog, ready for a cancelled edit. After other steps it
        // goes, and showFront makes a new one even when newDialog is false.
        if (next.screen != Screen::edit)
            front_.reset();
        return next;
    }

    LearningStep edit(const LearningStep& step) {
        const std::optional<Karte> edited = editCardInDialog(&window_, window_.kartei(), step.card);
        // A cancelled edit passes false together with the unchanged card, so the run tells the two
        // cases apart by the flag and not by the card.
        LearningStep next = run_.editFinished(edited.has_value(), edited.value_or(step.card));
        if (next.newDialog)
            front_.reset();
        return next;
    }

    // These three are defined only as specialisations below, because the two runs take different
    // arguments. A further run type needs its own three, or the program does not link. They must
    // be declared before the commands that use them.
    LearningStep frontClosed(int result, const SeitenLayout& layout, const std::string& typed);
    LearningStep backClosed(int result, const SeitenLayout& layout);
    AnswerCheck checkAnswer(const std::string& backText);

    lern_hauptfenster& window_;
    Run& run_;
    DialogPtr<display::lerndialog_vorne> front_;
    // Members are destroyed in reverse order, so a back dialog still open goes before the front
    // one.
    DialogPtr<display::lerndialog_hinten> back_;
};

template <>
LearningStep RunWindows<TimeMethodRun>::frontClosed(int result, const SeitenLayout& layout,
                                                    const std::string& typed) {
    // The time is taken after the dialog has closed, so it is the moment of the answer and not of
    // the showing.
    return run_.frontClosed(result, vokabrix::now(), layout, typed);
}
template <>
LearningStep RunWindows<TimeMethodRun>::backClosed(int result, const SeitenLayout& layout) {
    return run_.backClosed(result, vokabrix::now(), layout);
}
template <> AnswerCheck RunWindows<TimeMethodRun>::checkAnswer(const std::string& backText) {
    return run_.checkAnswer(backText);
}

template <>
LearningStep RunWindows<BoxSystemRun>::frontClosed(int result, const SeitenLayout& layout,
                                                   const std::string&) {
    // The box system takes neither the time nor the typed text, so both stop here.
    return run_.frontClosed(result, layout);
}
template <>
LearningStep RunWindows<BoxSystemRun>::backClosed(int result, const SeitenLayout& layout) {
    return run_.backClosed(result, layout);
}
template <> AnswerCheck RunWindows<BoxSystemRun>::checkAnswer(const std::string&) {
    return {}; // the box system compares nothing
}

} // namespace

void lern_hauptfenster::onLearnTime(wxCommandEvent&) {
    cardsChanged();
    // The run works with services made from this object's members, so it is declared before the
    // run and destroyed after it.
    LearningWindows windows(this, pluginPermissions_);
    TimeMethodRun run(kartei_, windows.services());
    // The temporary RunWindows lives until the end of this statement, so its dialogs are released
    // before the grid is refreshed.
    RunWindows<TimeMethodRun>(*this, run).drive(run.start(vokabrix::now()));
    refreshGrid();
    refreshDueBar();
}

void lern_hauptfenster::onLearnBoxes(wxCommandEvent&) {
    cardsChanged();
    LearningWindows windows(this, pluginPermissions_);
    BoxSystemRun run(kartei_, windows.services());
    RunWindows<BoxSystemRun>(*this, run).drive(run.start());
    refreshGrid();
    refreshDueBar();
}

void lern_hauptfenster::onBrowse(wxCommandEvent&) {
    namespace ids = display::browse_ids;
    cardsChanged();
    // The card the cursor has just passed.
    const auto shownPosition = [this] { return static_cast<std::int64_t>(kartei_.cursor()) - 1; };
    // No dialog appears when there is no next card, as in an empty card file.
    if (!kartei_.nextCard())
        return;
    // With the cursor at 1, the card shown is at position 0. The same rule is used after a step
    // back, so previousCard too must leave the cursor one past the card to show.
    std::int64_t position = shownPosition();
    for (;;) {
        DialogPtr<display::durchblaettern> dialog(
            new display::durchblaettern(this, ids::kDialog, wxString::FromUTF8(texts::kBrowseTitle),
                                        wxDefaultPosition, wxSize(400, 300)));
        dialog->showCard(kartei_.cardCopyAt(position));
        const int result = dialog->ShowModal();
        if (result == ids::kNext || result == ids::kPrevious) {
            // When there is no card in the chosen direction, browsing ends.
            if (!(result == ids::kNext ? kartei_.nextCard() : kartei_.previousCard()))
                return;
            position = shownPosition();
        } else if (result == ids::kEdit) {
            // Shown again at once; the grid keeps the old name until it is refreshed.
            if (const auto edited = editCardInDialog(this, kartei_, kartei_.cardCopyAt(position))) {
                // Position and cursor stay as they are, so the next pass shows the same card with
                // its new content. A cancelled edit skips both calls and shows the old card again.
                kartei_.replaceCard(position, *edited);
                cardsChanged();
            }
        } else {
            return; // "&OK", the close box or Escape
        }
    }
}

} // namespace vokabrix::app
