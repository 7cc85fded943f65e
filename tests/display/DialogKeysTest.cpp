// Enter, Escape and Alt with a button's marked letter typed as real keys in the
// dialogs that show cards, with the keyboard focus in each part of their card views.

#include "RealFiles.h"
#include "ScreenGrab.h"

#include "display/BrowseDialogIds.h"
#include "display/durchblaettern.h"
#include "display/karteanschauen_neu.h"
#include "display/karteanschauendialog.h"
#include "display/lerndialog_hinten.h"
#include "display/lerndialog_vorne.h"
#include "editing/imagezoomer.h"
#include "learning/BackDialogIds.h"
#include "learning/FrontDialogIds.h"
#include "support/GuiTestSupport.h"
#include "support/ModalDriver.h"
#include "support/RealKeys.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>

namespace vokabrix::display {
namespace {

using namespace vokabrix::test;

enum class Dialog { front, back, browse, cardView };

// One key pressed in one dialog, with the keyboard focus placed in a chosen part of its card view.
struct KeyCase {
    const char* name;
    Dialog dialog;
    // The part of the (first) card view that holds the focus.
    std::function<wxWindow*(karteanschauen_neu&)> focus;
    const char* key;
    // For a key other than Escape, wxID_CANCEL means that the key must leave the dialog open; the
    // cancel then comes from the Escape that the test sends afterwards.
    int result;             // what the modal run returns
    bool lineBreak = false; // the focused field takes Enter as a line break
};

// This function and the three after it let a case name its focus target in one word.
wxWindow* text(karteanschauen_neu& view) {
    return view.textView();
}
wxWindow* table(karteanschauen_neu& view) {
    return view.table();
}
wxWindow* picture(karteanschauen_neu& view) {
    return view.pictureView();
}
wxWindow* answer(karteanschauen_neu& view) {
    return view.answerField();
}

class DialogKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp returns at once and the test body does not run, so nothing later has to
        // cope with the missing parent frame.
        if (!realKeysAvailable())
            GTEST_SKIP() << "real keys run through tests/support/real_keys.sh";
        // The folder name is fixed, so the files may be there from an earlier run; that is why the
        // copy below may overwrite its target.
        folder_ = RealFiles::get().folder + "/dialog-keys";
        for (const char* sub : {"bitmaps", "texte"})
            std::filesystem::create_directories(folder_ + "/" + sub);
        std::filesystem::copy_file(RealFiles::get().png, folder_ + "/bitmaps/1bild1.png",
                                   std::filesystem::copy_options::overwrite_existing);
        writeBytes(folder_ + "/texte/1text1.txt", "Ein Text\r\nmit zwei Zeilen");
        // Every part of a card view shows: picture, text, table, answer field.
        card_.bildVorne = card_.bildHinten = "bitmaps/1bild1.png";
        card_.textVorne = card_.textHinten = "texte/1text1.txt";
        card_.frage = {"Haus", "", "", "", ""};
        card_.feld = {"house", "", "", "", ""};
        card_.PruefeEingabe = true;
        for (SeitenLayout* layout : {&card_.layoutVorne, &card_.layoutHinten}) {
            layout->weite = 400;
            layout->hoehe = 500;
            layout->innensplit = 120;
            layout->aussensplit = 280;
        }
        parent_ = hostFrame(wxSize(300, 200));
    }

    // Builds the dialog and puts the card into it but does not show it. The caller runs it and has
    // to call Destroy. On return, view points to the card view the focus will go to, which for the
    // browse dialog is the front one.
    wxDialog* create(Dialog kind, karteanschauen_neu*& view) {
        const wxString folder = wxString::FromUTF8(folder_);
        switch (kind) {
        case Dialog::front: {
            auto* d = new lerndialog_vorne(parent_, wxID_ANY, "Vorderseite:");
            view = d->panel();
            view->showCard(card_, 0, folder);
            return d;
        }
        case Dialog::back: {
            auto* d = new lerndialog_hinten(parent_, wxID_ANY, wxString::FromUTF8("Rückseite:"));
            view = d->panel();
            view->showCard(card_, 1, folder);
            return d;
        }
        case Dialog::browse: {
            auto* d = new durchblaettern(parent_, browse_ids::kDialog, "Karten");
            d->showCard(card_, folder);
            view = d->frontView();
            return d;
        }
        case Dialog::cardView: {
            auto* d = new karteanschauendialog(parent_, 10085, "Karteanschauen Dialog");
            view = d->panel();
            view->showCard(card_, 0, folder);
            return d;
        }
        }
        // Reached only with a value outside the enumeration, as each of the four kinds returns
        // above.
        return nullptr;
    }

    std::string folder_;
    Karte card_;
    wxFrame* parent_ = nullptr;
    ScriptedPrompter prompter_;
};

TEST_F(DialogKeysTest, EnterPressesTheDefaultButtonWhereverTheFocusIsAndEscapeCancels) {
    const KeyCase cases[] = {
        {"front, text", Dialog::front, text, "Return", front_dialog::kTurn},
        {"front, table", Dialog::front, table, "Return", front_dialog::kTurn},
        {"front, picture", Dialog::front, picture, "Return", front_dialog::kTurn},
        {"front, answer field", Dialog::front, answer, "Return", wxID_CANCEL, true},
        {"front, keypad Enter", Dialog::front, table, "KP_Enter", front_dialog::kTurn},
        // The back has no default button: Enter presses none of its verdicts.
        {"back, text", Dialog::back, text, "Return", wxID_CANCEL},
        {"back, table", Dialog::back, table, "Return", wxID_CANCEL},
        {"browse, front text", Dialog::browse, text, "Return", browse_ids::kNext},
        {"browse, back table", Dialog::browse,
         [](karteanschauen_neu& view) {
             // create hands over the front view only, so the back one is reached through the
             // dialog that holds both.
             auto* browse = dynamic_cast<durchblaettern*>(wxGetTopLevelParent(&view));
             return table(*browse->backView());
         },
         "Return", browse_ids::kNext},
        {"card view, text", Dialog::cardView, text, "Return", wxID_OK},
        {"card view, table", Dialog::cardView, table, "Return", wxID_OK},
        {"card view, Escape in the text", Dialog::cardView, text, "Escape", wxID_CANCEL},
        // Alt with a marked letter presses its button, from the answer field too.
        {"front, Alt+U in the answer field", Dialog::front, answer, "alt+u", front_dialog::kTurn},
        {"back, Alt+G in the table", Dialog::back, table, "alt+g", back_dialog::kKnown},
        {"back, Alt+D in the text", Dialog::back, text, "alt+d", back_dialog::kNotKnownEnd},
        {"browse, Alt+B", Dialog::browse, picture, "alt+b", browse_ids::kEdit},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        karteanschauen_neu* view = nullptr;
        wxDialog* dialog = create(c.dialog, view);
        ASSERT_NE(dialog, nullptr);
        dialog->SetSize(900, 700);
        wxTextCtrl* field = view->answerField();
        ModalDriver driver;
        bool keyTaken = false;
        // ShowModal does not return while the dialog is open, so the keys have to be sent from a
        // callback that runs inside it.
        driver.then([&](wxDialog& shown) {
            if (!activate(shown) || !focusInside(*c.focus(*view))) {
                ADD_FAILURE() << "no keyboard focus";
                // Without this the modal loop would go on after the failure and ShowModal would
                // keep the test waiting.
                shown.EndModal(-1);
                return;
            }
            // Tells whether the key itself should close the dialog. Return in the front's answer
            // field expects wxID_CANCEL and so must not close it, whereas Escape in the card view
            // expects the same value and must.
            const bool ends = c.result != wxID_CANCEL || std::string(c.key) == "Escape";
            if (ends) {
                keyTaken = pressKeyUntil(c.key, [&] { return !shown.IsModal(); });
                return;
            }
            // In the answer field the new line in the text proves that Enter arrived. Elsewhere an
            // Enter that does nothing leaves no trace to wait for, so it is sent once and the
            // result of the Escape below has to show that no button was pressed.
            if (c.lineBreak)
                keyTaken = pressKeyUntil(c.key, [&] { return field->GetValue().Contains("\n"); });
            else {
                pressKey(c.key);
                keyTaken = true;
            }
            // Pressed in order after Enter: had Enter ended the dialog, it
            // would have returned another result.
            pressKeyUntil("Escape", [&] { return !shown.IsModal(); });
        });
        EXPECT_EQ(dialog->ShowModal(), c.result);
        EXPECT_TRUE(keyTaken);
        EXPECT_EQ(driver.unexpected, 0);
        // Ending the modal run only hides the dialog. Destroy marks it for deletion, and
        // processing events lets that happen before the next case opens its own.
        dialog->Destroy();
        processEvents();
    }
}

} // namespace
} // namespace vokabrix::display
