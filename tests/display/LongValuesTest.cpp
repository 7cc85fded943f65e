// Values of any length a card file may hold: the card view shows a bounded part
// of each, so its work and memory do not grow with the value.

#include "CardViewFixture.h"

#include "display/CardText.h"
#include "support/ChildRun.h"

#include <wx/grid.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <fstream>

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

const wxColour kCyan(0, 255, 255);

wxColour backgroundAt(wxTextCtrl* text, long position) {
    wxTextAttr attr;
    text->GetStyle(position, attr);
    return attr.GetBackgroundColour();
}

// A text file of any size the file gate reads shows its start, cut and marked
// "…": the view reads and lays out a bounded part, so a 16 MB text costs no
// more memory than a short one; cloze gaps in the shown part are marked.
TEST_F(CardViewTest, ATextFileOfMegabytesIsShownCutAndCostsNoMoreThanAShortOne) {
    if (!childRole().empty()) {
        const std::size_t size = childRole() == "long" ? 16u << 20 : 2000;
        const std::string line = "Gr\xFC\xDF"
                                 "e aus der langen Textdatei, Zeile um Zeile.\r\n";
        std::size_t written = 0;
        {
            std::ofstream out(folder + "/texte/1text1.txt", std::ios::binary);
            for (; written + line.size() <= size; written += line.size())
                out << line;
        }
        Karte card;
        card.textVorne = "texte/1text1.txt";
        card.luecken = {{100, 110, true}};
        show(card, 0);
        wxTextCtrl* view = this->view->textView();
        const long shown = view->GetLastPosition();
        EXPECT_EQ(backgroundAt(view, 105), kCyan);
        EXPECT_EQ(backgroundAt(view, shown - 2), *wxWHITE) << "hidden after the covered gap";
        if (childRole() == "long") {
            EXPECT_EQ(shown, kShownTextCharacters + 1);
            EXPECT_EQ(view->GetRange(0, 6), wxString::FromUTF8("Grüße "));
            EXPECT_EQ(view->GetRange(shown - 1, shown), wxString::FromUTF8("…"));
            EXPECT_NE(backgroundAt(view, shown - 1), *wxWHITE) << "the mark is no text to hide";
        } else {
            EXPECT_EQ(shown, long(written - written / line.size())) << "CR LF counts one";
        }
        return;
    }
    const auto longPeak = peakMemoryOfChild("long"), shortPeak = peakMemoryOfChild("short");
    ASSERT_TRUE(longPeak && shortPeak);
    // The file alone is 16 MB; read whole and shown, it took hundreds.
    EXPECT_LT(*longPeak - *shortPeak, 8L << 20);
}

// Only the start of a long file is read: it ends where a character ends, so a
// UTF-8 file still reads as UTF-8 when the read cuts a character in two.
TEST_F(CardViewTest, TheStartOfALongFileDecodesAsTheWholeFile) {
    struct Case {
        const char* start;
        const char* character; // UTF-8
    };
    // Lines of 48 characters and a line feed; the start is read in 80008
    // bytes, which cut the last character after 1 of 2, 2 of 3, 1 of 3 and 3
    // of 4 bytes.
    for (const Case c : {Case{"x", "ä"}, Case{"", "€"}, Case{"x", "€"}, Case{"xxx", "😀"}}) {
        SCOPED_TRACE(c.character);
        std::string bytes = c.start;
        while (bytes.size() < 100'000) {
            for (int i = 0; i < 48; ++i)
                bytes += c.character;
            bytes += '\n';
        }
        writeMedia("texte/1text1.txt", bytes);
        Karte card;
        card.textVorne = "texte/1text1.txt";
        show(card, 0);
        const wxString expected =
            wxString::FromUTF8(bytes).Left(std::size_t(kShownTextCharacters)) + wxUniChar(0x2026);
        EXPECT_TRUE(view->textView()->GetValue() == expected)
            << view->textView()->GetRange(0, 10).utf8_string();
    }
}

} // namespace
} // namespace vokabrix::display::test
