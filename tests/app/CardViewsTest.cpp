/*
 * Opens a card file with two cards in the main window and checks what moving the grid cursor does
 * to the front and back card views. The stored layout size of the chosen card reaches the scrolled
 * window around the front view, and one wheel notch scrolls that window by whole lines. The tests
 * with cards call openTwoCards first, set the cursor row and then wait for the heading, because
 * the views may be filled later than the cursor call returns.
 */
#include "MainWindowFixture.h"

#include "display/karteanschauen_neu.h"
#include "model/Kartei.h"

#include <wx/grid.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace vokabrix::test {
namespace {

class CardViewsTest : public MainWindowFixture {
protected:
    void openTwoCards() {
        Kartei k;
        k.addCard(CardBuilder().name("1").heading("Kopf 1"));
        Karte second = CardBuilder().name("2").heading("Kopf 2").table({"Haus"}, {"house"});
        second.layoutVorne.weite = 900;
        second.layoutVorne.hoehe = 700;
        second.layoutHinten.weite = -5; // from a damaged file
        k.addCard(second);
        const fs::path file = root_ / "k" / "k.lrn";
        fs::create_directories(file.parent_path());
        ASSERT_TRUE(k.save(file.string()));
        window().openCardFile(wx(file));
    }
    display::karteanschauen_neu& front() { return *window().frontView(); }
    display::karteanschauen_neu& back() { return *window().backView(); }
};

TEST_F(CardViewsTest, ChosenRowShowsBothSidesAndSizesTheScrollWindows) {
    openTwoCards();
    window().grid()->SetGridCursor(1, 0);
    ASSERT_TRUE(waitFor([&] { return front().heading()->GetLabel() == "Kopf 2"; }));
    EXPECT_EQ(back().heading()->GetLabel(), "Kopf 2");
    EXPECT_EQ(front().table()->GetCellValue(0, 0), "Haus");
    EXPECT_EQ(back().table()->GetCellValue(0, 1), "house");
    EXPECT_EQ(front().table()->GetCellValue(0, 1), "") << "the front shows no answers";

    auto* frontScroll = wxDynamicCast(front().GetParent(), wxScrolledWindow);
    ASSERT_NE(frontScroll, nullptr);
    EXPECT_GE(frontScroll->GetVirtualSize().x, 900);
    EXPECT_GE(frontScroll->GetVirtualSize().y, 700);

    window().grid()->SetGridCursor(0, 0);
    ASSERT_TRUE(waitFor([&] { return front().heading()->GetLabel() == "Kopf 1"; }));
}

TEST_F(CardViewsTest, TheScrollWheelMovesTheCardViewByLines) {
    openTwoCards();
    window().grid()->SetGridCursor(1, 0); // the card with a 900 x 700 front layout
    ASSERT_TRUE(waitFor([&] { return front().heading()->GetLabel() == "Kopf 2"; }));
    auto* scroll = wxDynamicCast(front().GetParent(), wxScrolledWindow);
    ASSERT_NE(scroll, nullptr);
    // The target offset of 60 must lie inside the scroll range; in a taller window the position
    // would be clamped and the check below would measure the window, not the wheel.
    ASSERT_LT(scroll->GetClientSize().y + 60, scroll->GetVirtualSize().y);
    scroll->Scroll(0, 0);

    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = -120; // one notch down
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    wheel.SetEventObject(scroll);
    scroll->ProcessWindowEvent(wheel);
    int x = -1, y = -1;
    // The view start counts scroll units. With the rate of one pixel per unit checked below, y =
    // 60 is 60 pixels: one notch (120 / 120) times 3 lines of 20.
    scroll->GetViewStart(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 60) << "three lines of 20 pixels, not three pixels";
    int rateX = 0, rateY = 0;
    scroll->GetScrollPixelsPerUnit(&rateX, &rateY);
    EXPECT_EQ(rateY, 1) << "dragging still moves by single pixels";
}

TEST_F(CardViewsTest, NothingIsShownWithoutACardFile) {
    window().grid()->SetGridCursor(2, 0);
    processEvents();
    EXPECT_EQ(front().heading()->GetLabel(), "");
}

} // namespace
} // namespace vokabrix::test
