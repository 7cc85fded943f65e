// Keyboard shortcuts through the main window's accelerator tables: each key
// runs its command only when the command's menu item would be enabled.

#include "MainWindowFixture.h"

#include "app/MainWindowIds.h"
#include "display/karteanschauen_neu.h"
#include "model/Kartei.h"
#include "statistics/UebersichtPanel.h"
#include "support/RealKeys.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

namespace vokabrix::test {
namespace {

namespace ids = app::ids;

class ShortcutsTest : public MainWindowFixture {
protected:
    void open(const std::vector<std::string>& names) {
        const fs::path file = root_ / "k" / "k.lrn";
        ASSERT_TRUE(writeCardFile(file, names));
        window().openCardFile(wx(file));
    }
    void selectRows(std::initializer_list<int> rows) {
        window().grid()->ClearSelection();
        for (int r : rows)
            window().grid()->SelectRow(r, true);
    }
    // Presses a key in target as the toolkit does: the key is looked up in the
    // accelerator table of target and its parents, and the command found is
    // sent to the window that holds the table. False when no table has the key.
    bool press(wxWindow* target, int flags, int key) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.SetControlDown((flags & wxACCEL_CTRL) != 0);
        for (wxWindow* w = target; w; w = w->IsTopLevel() ? nullptr : w->GetParent()) {
            const wxAcceleratorTable* table = w->GetAcceleratorTable();
            const int id = table && table->IsOk() ? table->GetCommand(event) : -1;
            if (id != -1) {
                wxCommandEvent command(wxEVT_MENU, id);
                command.SetEventObject(w);
                w->ProcessWindowEvent(command);
                return true;
            }
        }
        return false;
    }
    wxWindow* cardText() { return window().frontView()->textView(); }
};

TEST_F(ShortcutsTest, SaveOpenExitAndHelpWorkFromTheGridAndTheCardViews) {
    open({"1", "2"});
    for (wxWindow* focus : {static_cast<wxWindow*>(window().grid()->GetGridWindow()), cardText()}) {
        SCOPED_TRACE(focus->GetName().utf8_string());
        window().cardsChanged();
        ASSERT_TRUE(press(focus, wxACCEL_CTRL, 'S'));
        EXPECT_FALSE(window().modified()) << "saved";

        // "Laden" asks for the file to open (after asking to leave the open one).
        prompter_.calls.clear();
        prompter_.defaultAnswer = wxYES;
        ASSERT_TRUE(press(focus, wxACCEL_CTRL, 'O'));
        ASSERT_FALSE(prompter_.calls.empty());
        EXPECT_EQ(prompter_.texts_of("file").size(), 1u);
        prompter_.defaultAnswer = wxCANCEL;

        // "Ende" with a change asks first; Cancel keeps the window.
        window().cardsChanged();
        prompter_.calls.clear();
        prompter_.answers = {wxCANCEL};
        ASSERT_TRUE(press(focus, wxACCEL_CTRL, 'Q'));
        EXPECT_TRUE(prompter_.saw("Vor dem Beenden speichern?"));
        EXPECT_TRUE(window().IsShown());
        window().forgetChanges();

        prompter_.calls.clear();
        ASSERT_TRUE(press(focus, wxACCEL_NORMAL, WXK_F1));
        EXPECT_EQ(prompter_.texts_of("message").size(), 1u) << "the help";
    }
    // The menu labels stay as they are: no accelerator text.
    EXPECT_EQ(window().GetMenuBar()->GetLabel(ids::kSave), "Speichern");
    EXPECT_EQ(window().GetMenuBar()->GetLabel(ids::kEditDelete), wxString::FromUTF8("Löschen"));
}

TEST_F(ShortcutsTest, SaveObeysItsEnableRule) {
    // No card file: "Speichern" is disabled, so Ctrl+S does nothing.
    window().cardsChanged();
    ASSERT_TRUE(press(window().grid()->GetGridWindow(), wxACCEL_CTRL, 'S'));
    EXPECT_TRUE(window().modified());
    EXPECT_TRUE(prompter_.calls.empty());
}

TEST_F(ShortcutsTest, RowCommandsWorkInTheGridOnlyAndNeedSelectedRows) {
    open({"1", "2", "3"});
    wxWindow* grid = window().grid()->GetGridWindow();

    // Without selected rows the row commands are disabled.
    window().grid()->ClearSelection();
    ASSERT_TRUE(press(grid, wxACCEL_CTRL, 'C'));
    ASSERT_TRUE(press(grid, wxACCEL_NORMAL, WXK_DELETE));
    EXPECT_TRUE(window().kartei().clipboard().empty());
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"1", "2", "3"}));

    // Outside the grid the keys keep their meaning in text fields.
    EXPECT_FALSE(press(cardText(), wxACCEL_CTRL, 'C'));
    EXPECT_FALSE(press(cardText(), wxACCEL_NORMAL, WXK_DELETE));

    selectRows({0});
    ASSERT_TRUE(press(grid, wxACCEL_CTRL, 'C'));
    EXPECT_EQ(window().kartei().clipboard().size(), 1u);
    selectRows({2});
    ASSERT_TRUE(press(grid, wxACCEL_CTRL, 'V'));
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"1", "2", "1", "3"}));
    selectRows({1});
    ASSERT_TRUE(press(grid, wxACCEL_CTRL, 'X'));
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"1", "1", "3"}));

    window().forgetChanges();
    selectRows({2});
    ASSERT_TRUE(press(grid, wxACCEL_NORMAL, WXK_DELETE));
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"1", "1"}));
    EXPECT_TRUE(window().modified()) << "a deletion the user would not want to lose";
}

// Real keys, with the focus in each part of the window a user reaches.
TEST_F(ShortcutsTest, RealKeysWorkWhereverTheFocusIs) {
    if (!realKeysAvailable())
        GTEST_SKIP() << "real keys run through tests/support/real_keys.sh";
    const auto works = [this](wxWindow* focus, bool cardFile) {
        SCOPED_TRACE(focus->GetName().utf8_string());
        ASSERT_TRUE(activate(window()));
        ASSERT_TRUE(focusInside(*focus));
        prompter_.calls.clear();
        EXPECT_TRUE(pressKeyUntil("F1", [&] { return prompter_.calls.size() == 1; }));
        // "Laden" asks to leave the open card file, or for the file to open.
        EXPECT_TRUE(pressKeyUntil("ctrl+o", [&] { return prompter_.calls.size() == 2; }));
        if (cardFile) {
            window().cardsChanged();
            EXPECT_TRUE(pressKeyUntil("ctrl+s", [&] { return !window().modified(); }));
            window().cardsChanged();
        }
        // "Ende" asks about the changes (Cancel: the window stays) or closes it;
        // the start screen has none, so Ctrl+Q is pressed only where it asks.
        if (cardFile) {
            prompter_.answers = {wxCANCEL};
            EXPECT_TRUE(pressKeyUntil(
                "ctrl+q", [&] { return prompter_.saw(wxString("Vor dem Beenden speichern?")); }));
            EXPECT_TRUE(window().IsShown());
            window().forgetChanges();
        }
    };
    // The start screen: its welcome button, and the overview.
    works(window().welcomeNewButton(), false);
    works(window().overviewPanel(), false);

    Karte card = CardBuilder().name("1").build();
    card.frage = {"Haus", "", "", "", ""};
    card.feld = {"house", "", "", "", ""};
    openCards({card});
    ASSERT_TRUE(waitFor([&] { return window().frontView()->table()->IsShownOnScreen(); }));
    for (wxWindow* focus : {static_cast<wxWindow*>(window().grid()),
                            static_cast<wxWindow*>(window().frontView()->table()),
                            static_cast<wxWindow*>(window().backView()->table())})
        works(focus, true);
}

} // namespace
} // namespace vokabrix::test
