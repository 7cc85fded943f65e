#include "display/CardText.h"

#include <gtest/gtest.h>

namespace vokabrix::display {
namespace {

TEST(CardText, CountsEveryLineBreakAsOneCharacter) {
    struct Case {
        std::string bytes;
        wxString text;
    };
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

} // namespace
} // namespace vokabrix::display
