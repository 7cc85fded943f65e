// The first start's welcome, and card views that follow the card list.

#include "MainWindowFixture.h"

#include "app/FileCommandTexts.h"
#include "app/MainWindowIds.h"
#include "display/karteanschauen_neu.h"
#include "statistics/UebersichtPanel.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/stattext.h>

#include <fstream>

namespace vokabrix::test {
namespace {

namespace ids = app::ids;

// Runs a real main window through a first start and through a row of card commands, and checks
// what the user would see. The base fixture supplies the window, a prompter that records the
// dialogs asked for, and the settings path. The window is made by the first window() call, so
// whatever it should find at start must be on disk before that. Later steps go through the
// window's commands, with pending events run before the views are read.
class FirstStartTest : public MainWindowFixture {
protected:
    void click(wxButton* button) {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }
};

TEST_F(FirstStartTest, WelcomeButtonsStartNewAndOpen) {
    ASSERT_EQ(window().overviewPanel()->rowCount(), 0u);
    wxButton* make = window().welcomeNewButton();
    wxButton* open = window().welcomeOpenButton();
    ASSERT_TRUE(make && open);
    EXPECT_TRUE(make->IsShownOnScreen());
    EXPECT_EQ(make->GetLabel(), "Neue Kartei anlegen");
    EXPECT_EQ(open->GetLabel(), wxString::FromUTF8("Kartei öffnen"));

    // The prompter keeps its calls in order, so the list below also shows which button led to
    // which prompt; swapped handlers would fail.
    click(make);
    click(open);
    EXPECT_EQ(prompter_.texts_of("file"),
              (std::vector<wxString>{app::texts::kNewPrompt, app::texts::kOpenPrompt}));
}

TEST_F(FirstStartTest, NoWelcomeWhileRecentCardFilesAreListed) {
    const fs::path file = root_ / "a" / "k.lrn";
    ASSERT_TRUE(writeCardFile(file, {"1"}));
    // The settings must be written before window() is first called, since making the window is
    // what reads the list.
    fs::create_directories(settings_.parent_path());
    std::ofstream(settings_) << "RecentFiles0=" << file.string() << "\n";
    ASSERT_EQ(window().overviewPanel()->rowCount(), 1u);
    EXPECT_FALSE(window().welcomeNewButton()->IsShownOnScreen());
}

TEST_F(FirstStartTest, CardViewsShowTheFirstCardOnOpenAndNeverADeletedCard) {
    const fs::path file = root_ / "k" / "k.lrn";
    ASSERT_TRUE(writeCardFile(file, {"1", "2", "3"}));
    window().grid()->SetGridCursor(2, 0); // where the cursor stood before
    window().openCardFile(wx(file));
    processEvents();
    auto& front = *window().frontView();
    EXPECT_EQ(front.heading()->GetLabel(), "Kopf 1");
    EXPECT_EQ(window().backView()->heading()->GetLabel(), "Kopf 1");

    struct Step {
        int command;
        const char* shown; // nullptr: nothing
    };
    // Each step acts on row 0, the shown card.
    const Step steps[] = {{ids::kCardsDelete, "Kopf 2"},
                          {ids::kCut, "Kopf 3"},
                          {ids::kPaste, "Kopf 2"},
                          {ids::kEditDelete, "Kopf 3"},
                          {ids::kCardsDelete, nullptr}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        // Selection and cursor are both put back on row 0, so that a step does not depend on where
        // the command before it left them.
        window().grid()->ClearSelection();
        window().grid()->SelectRow(0);
        window().grid()->SetGridCursor(0, 0);
        command(step.command);
        processEvents();
        if (step.shown) {
            EXPECT_TRUE(front.heading()->IsShown());
            EXPECT_EQ(front.heading()->GetLabel(), step.shown);
        } else {
            EXPECT_FALSE(front.heading()->IsShown()) << "no card is left";
        }
    }
}

} // namespace
} // namespace vokabrix::test
