/*
 * Checks the two learning dialogs and the browsing dialog from outside: window ids, button labels,
 * default button and what the position button does. The first test only builds the dialogs and
 * looks up their buttons through buttonOf and expectButtons. The second runs the front dialog
 * modally, with its button presses queued in a ModalDriver beforehand. The dialogs are children of
 * a host frame, and each test destroys the ones it made.
 */
#include "ScreenGrab.h"

#include "display/durchblaettern.h"
#include "display/karteanschauen_neu.h"
#include "display/lerndialog_hinten.h"
#include "display/lerndialog_vorne.h"
#include "learning/BackDialogIds.h"
#include "learning/FrontDialogIds.h"
#include "support/GuiTestSupport.h"
#include "support/ModalDriver.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>

namespace vokabrix::display {
namespace {

using namespace vokabrix::test;

struct ButtonSpec {
    int id;
    const char* label;
};

// The buttons among the dialog's direct children, by id.
wxButton* buttonOf(wxDialog& dialog, int id) {
    // Only direct children are searched, so a button that moves into a nested panel counts as not
    // found, and the result is null.
    for (wxWindow* child : dialog.GetChildren())
        if (auto* button = dynamic_cast<wxButton*>(child); button && button->GetId() == id)
            return button;
    return nullptr;
}

// A defaultId of -1 matches none of the listed ids and so demands that none of these buttons is
// the default.
void expectButtons(wxDialog& dialog, std::initializer_list<ButtonSpec> buttons, int defaultId) {
    for (const ButtonSpec& spec : buttons) {
        wxButton* button = buttonOf(dialog, spec.id);
        // A failed ASSERT leaves this helper only; the calling test goes on with its next dialog.
        ASSERT_NE(button, nullptr) << spec.label;
        EXPECT_EQ(button->GetLabel(), wxString::FromUTF8(spec.label));
        EXPECT_EQ(dialog.GetDefaultItem() == button, spec.id == defaultId) << spec.label;
    }
    EXPECT_EQ(dialog.GetMinSize(), wxSize(10, 10));
    EXPECT_TRUE(dialog.GetExtraStyle() & wxWS_EX_BLOCK_EVENTS);
}

TEST(LearningDialogs, IdsLabelsAndTheDefaultButton) {
    wxFrame* parent = hostFrame(wxSize(600, 500));
    auto* front = new lerndialog_vorne(parent, wxID_ANY, "Vorderseite:");
    EXPECT_EQ(front->panel()->GetId(), front_dialog::kPanel);
    expectButtons(*front,
                  {{front_dialog::kTurn, "&Umdrehen"},
                   {front_dialog::kEdit, "&Bearbeiten"},
                   {front_dialog::kPosition, "Button"}},
                  front_dialog::kTurn);
    auto* back = new lerndialog_hinten(parent, wxID_ANY, "Rückseite:");
    EXPECT_EQ(back->panel()->GetId(), back_dialog::kPanel);
    expectButtons(*back,
                  {{back_dialog::kKnown, "&Gewusst"},
                   {back_dialog::kNotKnown, "&Nicht gewusst"},
                   {back_dialog::kKnownEnd, "Gew., &Ende"},
                   {back_dialog::kNotKnownEnd, "N. Gew., En&de"},
                   {back_dialog::kEdit, "Bearbeiten"}},
                  -1);
    // This dialog is checked in a loop of its own, since expectButtons would also demand the
    // minimum size and the extra style.
    auto* browse = new durchblaettern(parent, 10087, "Karten durchblättern");
    EXPECT_EQ(browse->frontView()->GetId(), 10088);
    EXPECT_EQ(browse->backView()->GetId(), 10089);
    for (const ButtonSpec& spec : {ButtonSpec{10090, "<<&<"}, ButtonSpec{wxID_OK, "&OK"},
                                   ButtonSpec{10017, "&Bearbeiten"}, ButtonSpec{10091, ">>&>"}}) {
        wxButton* button = buttonOf(*browse, spec.id);
        ASSERT_NE(button, nullptr) << spec.label;
        EXPECT_EQ(button->GetLabel(), spec.label);
        EXPECT_EQ(browse->GetDefaultItem() == button, spec.id == 10091);
    }
    front->Destroy();
    back->Destroy();
    browse->Destroy();
}

TEST(LearningDialogs, PositionButtonTellsWhereTheDialogStandsAndLeavesItOpen) {
    ScriptedPrompter prompter;
    wxFrame* parent = hostFrame(wxSize(600, 500));
    auto* front = new lerndialog_vorne(parent, wxID_ANY, "Vorderseite:", wxPoint(120, 80));
    ModalDriver driver;
    bool stillOpen = false;
    wxPoint at;
    // ShowModal blocks until the dialog ends, so the steps have to be queued before it is called.
    driver.then([&](wxDialog& dialog) {
        // Read while the dialog is up, because a window manager may place it elsewhere than at the
        // requested (120, 80).
        at = dialog.GetPosition();
        pressButton(dialog, front_dialog::kPosition);
        stillOpen = dialog.IsModal();
        pressButton(dialog, front_dialog::kTurn);
    });
    EXPECT_EQ(front->ShowModal(), front_dialog::kTurn);
    EXPECT_TRUE(stillOpen);
    // Nothing separates the two numbers: at (120, 80) the text is "x: 120y: 80" and a line feed.
    EXPECT_EQ(prompter.texts_of("message"),
              std::vector<wxString>{wxString::Format("x: %dy: %d\n", at.x, at.y)});
    front->Destroy();
}

} // namespace
} // namespace vokabrix::display
