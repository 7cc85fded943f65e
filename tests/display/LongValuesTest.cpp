// Values of any length a card file may hold: the card view shows a bounded part
// of each, so its work and memory do not grow with the value.

#include "CardViewFixture.h"

#include "support/ChildRun.h"

#include <wx/grid.h>
#include <wx/stattext.h>

namespace vokabrix::display::test {
namespace {

using vokabrix::test::childRole;
using vokabrix::test::peakMemoryOfChild;

TEST_F(CardViewTest, ValuesOfMegabytesAreShownCutAndCostNoMoreThanShortOnes) {
    if (!childRole().empty()) {
        // Ten megabytes a value, or a hundred characters for the peer.
        const std::size_t length = childRole() == "long" ? 10u << 20 : 100;
        const std::string value(length, 'x');
        Karte card;
        card.ueberschrift = value;
        card.frage = {value, "kurz"};
        card.feld = {"b", value};
        // A missing picture, named on its placeholder: a path of 100 KB.
        card.bildHinten = "bitmaps/" + std::string(std::min<std::size_t>(length, 100'000), 'p');
        show(card, 1);
        const wxString cut =
            length > 1000 ? wxString(wxUniChar('x'), 1000) + wxUniChar(0x2026) : wxString(value);
        // Compared as a whole, but never printed whole.
        auto same = [&cut](const wxString& shown) {
            return shown == cut ? std::string("cut as expected")
                                : std::to_string(shown.length()) + " characters";
        };
        EXPECT_EQ(same(view->heading()->GetLabel()), "cut as expected");
        EXPECT_EQ(same(view->table()->GetCellValue(0, 0)), "cut as expected");
        EXPECT_EQ(view->table()->GetCellValue(0, 1), "b");
        EXPECT_EQ(same(view->table()->GetCellValue(1, 1)), "cut as expected");
        ASSERT_EQ(prompter.texts_of("error").size(), 1u);
        EXPECT_LT(prompter.texts_of("error")[0].length(), 1200u);
        return;
    }
    const auto longPeak = peakMemoryOfChild("long"), shortPeak = peakMemoryOfChild("short");
    ASSERT_TRUE(longPeak && shortPeak);
    // The values themselves take 40 MB as the card holds them.
    EXPECT_LT(*longPeak - *shortPeak, 100L << 20);
}

} // namespace
} // namespace vokabrix::display::test
