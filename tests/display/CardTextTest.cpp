/*
 * Checks how card bytes become display text and how much of a long text is shown. The first test
 * fixes the line breaks, on which the counting of characters and lines in the second relies. Both
 * run through tables of cases.
 */
#include "display/CardText.h"

#include <gtest/gtest.h>

namespace vokabrix::display {
namespace {

TEST(CardText, CountsEveryLineBreakAsOneCharacter) {
    struct Case {
        std::string bytes;
        wxString text;
    };
    // In "\r\r\n" the first \r stands alone, so there are two breaks. The NUL case needs an
    // explicit length, and its expected literal is split because the b would otherwise be read as
    // part of the hex escape.
    const Case cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\nb", "a\nb"},
        {"a\rb\r", "a\nb\n"},
        {"a\r\r\nb", "a\n\nb"},
        {std::string("a\0b", 3), wxString::FromUTF8("a\xEF\xBF\xBD"
                                                    "b")},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cardTextFromBytes(c.bytes), c.text) << c.bytes;
}

wxString repeated(const wxString& piece, int times) {
    wxString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

TEST(CardText, ALongTextIsShownUpToTheFirstBoundItReaches) {
    // 59 letters and a newline make 60 characters, so 333 lines and 20 letters are exactly 20,000.
    // Each ä takes two bytes in UTF-8, so counting bytes would cut too early.
    const wxString line60 = wxString(wxUniChar(0xE4), 59) + "\n";
    struct Case {
        const char* name;
        wxString text;
        bool more; // the file goes on
        long length;
        bool cut;
    };
    const Case cases[] = {
        {"short", "ab\ncd", false, 5, false},
        {"short, but only the start was read", "ab", true, 2, true},
        {"characters", repeated(line60, 400), false, kShownTextCharacters, true},
        {"exactly the characters", repeated(line60, 333) + wxString('a', 20), false,
         kShownTextCharacters, false},
        {"lines", repeated("\n", 3000), false, kShownTextLines, true},
        {"exactly the lines", repeated("a\n", 2000), false, 4000, false},
        {"a long line", "ab\n" + wxString('a', 2500), false, 3 + kShownLineCharacters, true},
        {"a line just as long", wxString('a', 2000) + "\nb", false, 2002, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The length leaves out the ellipsis, which is added only when the text is cut.
        const ShownText shown = shownCardText(c.text, c.more);
        EXPECT_EQ(shown.length, c.length);
        EXPECT_EQ(shown.cut, c.cut);
        // Compared whole, printed never.
        EXPECT_TRUE(shown.text == c.text.Left(std::size_t(c.length)) +
                                      (c.cut ? wxString(wxUniChar(0x2026)) : ""));
    }
}

} // namespace
} // namespace vokabrix::display
