/*
 * Runs the window's browse command against the real browsing dialog, with the steps queued in
 * driver_ answering one modal dialog after another. A browse step notes in seen what the dialog
 * shows and then presses a button, which decides what is shown next. The steps are queued before
 * the command, because the command returns only once browsing has ended; the checks on seen and on
 * the card file come after it.
 */
#include "LearningFixture.h"

#include "display/BrowseDialogIds.h"
#include "display/durchblaettern.h"
#include "display/karteanschauen_neu.h"

#include <wx/textctrl.h>

namespace vokabrix::test {
namespace {

namespace ids = display::browse_ids;

class BrowseCommandTest : public LearningFixture {
protected:
    struct Seen {
        std::string name;
        wxDialog* dialog;
        wxPoint position;
        wxSize front, back, size;
        wxString title;
        int id;
    };

    // Notes the dialog before pressing the button, since the press ends it. The cast to a
    // reference throws when another dialog than the browser comes up, so a step cannot answer the
    // wrong one unnoticed.
    ModalDriver::Step browse(int buttonId) {
        return [this, buttonId](wxDialog& dialog) {
            auto& browser = dynamic_cast<display::durchblaettern&>(dialog);
            seen.push_back({shownName(dialog), &dialog, dialog.GetPosition(),
                            browser.frontView()->GetSize(), browser.backView()->GetSize(),
                            dialog.GetSize(), dialog.GetTitle(), dialog.GetId()});
            pressButton(dialog, buttonId);
        };
    }
    std::vector<std::string> seenNames() const {
        std::vector<std::string> out;
        for (const auto& s : seen)
            out.push_back(s.name);
        return out;
    }

    std::vector<Seen> seen;
};

TEST_F(BrowseCommandTest, WalksTheCardsWithTheCursorAndWrapsAround) {
    openCards({{"A", "a", "1"}, {"B", "b", "2"}, {"C", "c", "3"}});
    const std::vector<Karte> before = window().kartei().cards();
    for (int id : {ids::kPrevious, ids::kNext, ids::kNext, ids::kNext})
        driver_.then(browse(id));
    driver_.then(browse(wxID_OK));
    command(app::ids::kBrowse);

    EXPECT_TRUE(driver_.finished());
    // Cursor at 0: the first card; "<<&<" cannot go below it; ">>&>" on the last
    // shows the first again.
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"A", "A", "B", "C", "A"}));
    for (const Seen& s : seen) {
        EXPECT_EQ(s.position, wxPoint(0, 0));
        EXPECT_EQ(s.title, wxString::FromUTF8("Karten durchblättern"));
        EXPECT_EQ(s.id, ids::kDialog);
    }
    // The modified mark is set although the cards compare equal to those before.
    EXPECT_TRUE(window().modified());
    // Browsing stores no layout.
    EXPECT_EQ(window().kartei().cards(), before);

    // The next browsing goes on where this one left off.
    driver_.then(browse(wxID_OK));
    // The first walk ended on A, at position 0, and this one opens on B: the cursor had moved past
    // the card last shown.
    command(app::ids::kBrowse);
    EXPECT_EQ(seen.back().name, "B");
}

// The widths add up, 400 + 300 = 700, while the height is the larger of the two, 600 and not 200.
TEST_F(BrowseCommandTest, SizesTheDialogFromBothLayouts) {
    openCards({{"A", "a", "1"}});
    changeCard(0, [](Karte& k) {
        k.layoutVorne.weite = 400;
        k.layoutVorne.hoehe = 600;
        k.layoutHinten.weite = 300;
        k.layoutHinten.hoehe = 200;
    });
    driver_.then(browse(wxID_OK));
    command(app::ids::kBrowse);
    ASSERT_EQ(seen.size(), 1u);
    const Seen& s = seen[0];
    // 700 x 600 for the two views, the rest is borders, buttons and caption.
    EXPECT_EQ(s.front.x + s.back.x, 700);
    EXPECT_EQ(s.front.y, 600);
    EXPECT_GT(s.size.x, 700);
    EXPECT_GT(s.size.y, 600);
}

TEST_F(BrowseCommandTest, EditThatIsCancelledShowsTheSameCardAgain) {
    openCards({{"A", "a", "1"}, {"B", "b", "2"}});
    const auto cancelEntry = [](wxDialog& entry) { entry.EndModal(wxID_CANCEL); };
    // The entry dialog is modal too and takes a step of its own between two browse steps.
    driver_.then(browse(ids::kEdit))
        .then(cancelEntry)
        .then(browse(ids::kNext))
        .then(browse(wxID_OK));
    command(app::ids::kBrowse);
    EXPECT_TRUE(driver_.finished());
    EXPECT_EQ(driver_.unexpected, 0);
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"A", "A", "B"}));
    EXPECT_EQ(seen[1].position, wxPoint(0, 0));
}

TEST_F(BrowseCommandTest, EscapeAndTheCloseBoxEndBrowsing) {
    openCards({{"A", "a", "1"}, {"B", "b", "2"}});
    driver_.then([](wxDialog& dialog) {
        auto& browser = dynamic_cast<display::durchblaettern&>(dialog);
        // The key goes to a text view inside the dialog, not to the dialog itself: Escape has to
        // work from there as well.
        sendCharHook(*browser.backView()->textView(), WXK_ESCAPE);
    });
    command(app::ids::kBrowse);
    EXPECT_TRUE(driver_.finished());
    EXPECT_EQ(driver_.unexpected, 0);
    EXPECT_EQ(modalDialog(), nullptr);

    driver_.then([](wxDialog& dialog) { dialog.Close(); });
    command(app::ids::kBrowse);
    EXPECT_TRUE(driver_.finished());
    EXPECT_EQ(modalDialog(), nullptr);
}

} // namespace
} // namespace vokabrix::test
