/*
 * Runs the card view dialog and the card entry's preview in real modal loops and checks their
 * sizes, results and layout. ShowModal blocks, so each test queues its action with CallAfter
 * first, and the loop then runs it from inside. The fixture builds a new parent and dialog for
 * each test. The preview is not held by the fixture and has to be found among the top-level
 * windows.
 */
#include "ScreenGrab.h"

#include "display/CardViewDialogIds.h"
#include "display/CardViewPreview.h"
#include "display/karteanschauen_neu.h"
#include "display/karteanschauendialog.h"
#include "editing/CardEntryIds.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/splitter.h>

#include <limits>

namespace vokabrix::display {
namespace {

using namespace vokabrix::test;

class CardViewDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The move is processed before the dialog is made, so that centring sees the parent's
        // final position.
        parent = hostFrame(wxSize(700, 600));
        parent->Move(150, 100);
        processEvents();
        dialog = new karteanschauendialog(parent, 10085, "Karteanschauen Dialog");
    }
    void TearDown() override { dialog->Destroy(); }

    // Runs the dialog modally; action ends it from inside the loop.
    int runModal(std::function<void()> action) {
        // Must be queued before ShowModal, which returns only when the dialog is ended; an action
        // that does not end it would hang the test. The short pause lets the dialog appear first.
        wxTheApp->CallAfter([action] {
            processEvents(std::chrono::milliseconds(20));
            action();
        });
        return dialog->ShowModal();
    }

    wxFrame* parent = nullptr;
    karteanschauendialog* dialog = nullptr;
};

TEST_F(CardViewDialogTest, HoldsThePanelAndAnOkButtonCentredOnItsParent) {
    EXPECT_EQ(dialog->panel()->GetId(), cardviewdialog_ids::kPanel);
    auto* ok = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetLabel(), "&OK");
    EXPECT_EQ(wxID_OK, 5100);
    EXPECT_EQ(dialog->GetMinSize(), wxSize(10, 10));
    // This style stops command events of the dialog's controls from travelling on to the parent
    // window.
    EXPECT_TRUE(dialog->GetExtraStyle() & wxWS_EX_BLOCK_EVENTS);
    const wxPoint centre = dialog->GetRect().GetPosition() + dialog->GetSize() / 2;
    const wxPoint parentCentre = parent->GetRect().GetPosition() + parent->GetSize() / 2;
    // Halving odd sizes rounds down, hence the small tolerance.
    EXPECT_NEAR(centre.x, parentCentre.x, 2);
    EXPECT_NEAR(centre.y, parentCentre.y, 2);
}

TEST_F(CardViewDialogTest, OkAndTheCloseBoxEndTheRunAndKeepTheLayoutReadable) {
    Karte card;
    card.frage = {"Frage"};
    card.layoutVorne.weite = 300;
    card.layoutVorne.hoehe = 250;
    card.layoutVorne.aussensplit = 40;
    dialog->panel()->showCard(card, 0);
    // The caller sizes the dialog from the layout and keeps its position.
    const wxPoint before = dialog->GetPosition();
    // The 18 and 70 pixels are added around the stored panel size: 300 x 250 gives a dialog of 318
    // x 320.
    dialog->SetSize(card.layoutVorne.weite + 18, card.layoutVorne.hoehe + 70);
    EXPECT_EQ(dialog->GetPosition(), before);

    const int byButton = runModal([this] {
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        click.SetEventObject(dialog->FindWindow(wxID_OK));
        dialog->FindWindow(wxID_OK)->ProcessWindowEvent(click);
    });
    EXPECT_EQ(byButton, wxID_OK);

    // The same dialog runs a second time, so ending a run may only hide it, not destroy it.
    const int byCloseBox = runModal([this] { dialog->Close(); });
    EXPECT_EQ(byCloseBox, wxID_CANCEL);
    // Read after the run has ended, as a caller does to store what the user changed; the panel
    // must still exist and have its size.
    const SeitenLayout layout = dialog->panel()->currentLayout();
    EXPECT_EQ(layout.weite, dialog->panel()->GetSize().x);
    EXPECT_GT(layout.weite, 200);
    EXPECT_EQ(layout.aussensplit, dialog->panel()->outerSplitter()->GetSashPosition());
}

TEST_F(CardViewDialogTest, TheCardEntrysPreviewIsSizedFromTheLayoutWithinWhatAWindowCanBe) {
    // The stored size comes from a card file and may be anything.
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t weite, hoehe;
        wxSize expected;
    };
    // The stored size is held between 0 and 30000 before the margins are added: 100000 becomes
    // 30000 + 18, and -50 becomes 0 + 18. The order matters, since adding 18 to kMax would
    // overflow 32 bits.
    const Case cases[] = {{300, 250, {318, 320}},
                          {100000, 400, {30018, 470}},
                          {kMax, 300, {30018, 370}},
                          {200, kMax, {218, 30070}},
                          {-50, 200, {18, 270}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.weite) + " x " + std::to_string(c.hoehe));
        Karte card;
        card.frage = {"Frage"};
        card.layoutHinten.weite = c.weite;
        card.layoutHinten.hoehe = c.hoehe;
        wxSize shown;
        // Capturing shown by reference works because show does not return before this callback has
        // ended the preview.
        wxTheApp->CallAfter([&shown] {
            processEvents(std::chrono::milliseconds(20));
            for (wxWindow* top : wxTopLevelWindows) {
                auto* preview = dynamic_cast<wxDialog*>(top);
                // Both the modal state and the id are checked, because the fixture's own dialog
                // and parent are top-level windows as well.
                if (preview && preview->IsModal() &&
                    preview->GetId() == editing::cardentry_ids::kPreviewDialog) {
                    shown = preview->GetSize();
                    preview->EndModal(wxID_OK);
                }
            }
        });
        // Side 1 takes its size from layoutHinten, the only layout filled in here.
        CardViewPreview().show(parent, card, 1, wxString());
        EXPECT_EQ(shown.x, c.expected.x);
        EXPECT_EQ(shown.y, c.expected.y);
    }
}

} // namespace
} // namespace vokabrix::display
