/*
 * Fixes the text format of tagged values and the number conversions that go with it, including how
 * damaged input is read. The expected results spell out the rules for missing, unclosed and nested
 * tags, since files with such text must keep their meaning. The last test runs the one-pass
 * TagScan over awkward texts and takes readTag and readTagList as the reference, so a change to
 * their rules must be made in both.
 */
#include "model/Tags.h"
#include "model/TagScan.h"

#include <gtest/gtest.h>

using namespace vokabrix;

TEST(Tags, WriteTagLayout) {
    EXPECT_EQ(writeTag("name", ""), "<name>\n\n</name>\n");
    // The value stands on a line of its own: 9 characters for the opening tag, 3 for the value, 10
    // for the closing tag and 3 line feeds make 25.
    EXPECT_EQ(writeTag("gewusst", "100").size(), 25u);
    EXPECT_EQ(writeTagList("frage", {"a", ""}), "<frage>\na\n</frage>\n<frage>\n\n</frage>\n");
    EXPECT_EQ(writeTagList("frage", {}), "");
}

TEST(Tags, ReadTagFindsExactNames) {
    // The longer names come first on purpose: a search for "latex" must not stop at "latexHinten",
    // nor one for "name" inside "feldname".
    std::string text = "<latexHinten>1</latexHinten><latex>0</latex><feldname>x</feldname>";
    EXPECT_EQ(readTag("latex", text), "0");
    EXPECT_EQ(readTag("latexHinten", text), "1");
    EXPECT_EQ(readTag("name", text), "");
    EXPECT_EQ(readTag("missing", text), "");
    // Closing tag before the opening one: nothing.
    EXPECT_EQ(readTag("a", "</a><a>x"), "");
    // The closing tag is searched from the start position, not from the opening tag.
    EXPECT_EQ(readTag("a", "x<a>2</a>", 1), "2");
    // From offset 1 the first opening tag is cut off, so the first closing tag found lies before
    // the next opening one and the result is empty.
    EXPECT_EQ(readTag("a", "<a>1</a><a>2</a>", 1), "");
    EXPECT_EQ(readTag("a", "<a>1</a>", 100), "");
}

TEST(Tags, ReadTagList) {
    std::string card =
        "<frage>a</frage><frage></frage><frage>b</frage><frage></frage><frage></frage>";
    // Empty elements count, also at the end, so the position of an entry in the list is kept.
    EXPECT_EQ(readTagList("frage", card), (std::vector<std::string>{"a", "", "b", "", ""}));
    EXPECT_TRUE(readTagList("feld", card).empty());
    // The last element has neither a closing tag nor a following opening one, so its text is
    // dropped but its place remains.
    EXPECT_EQ(readTagList("f", "<f>1</f><f>2"), (std::vector<std::string>{"1", ""}));
    // An element with a closing tag ends there; an opening tag in its value is text.
    EXPECT_EQ(readTagList("f", "<f>1<f>2</f>"), (std::vector<std::string>{"1<f>2"}));
    EXPECT_EQ(readTagList("f", "<f>a <f> b</f><f>c</f>"),
              (std::vector<std::string>{"a <f> b", "c"}));
    // Without any closing tag behind them, elements end where the next one opens.
    EXPECT_EQ(readTagList("f", "<f>1<f>2<f>3"), (std::vector<std::string>{"1", "2", ""}));
    EXPECT_EQ(readTagList("f", "<f>1</f><f>2<f>3"), (std::vector<std::string>{"1", "2", ""}));
}

TEST(Tags, Numbers) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // Whitespace is removed before parsing, even between digits, and reading stops at the first
    // other character. Values that do not fit are held at the nearest limit. The lowest value is
    // written as a difference because 2147483648 is no int literal.
    for (Case c : {Case{"\n42\n", 42}, Case{"-7", -7}, Case{"12abc", 12}, Case{"1 2", 12},
                   Case{"", 0}, Case{"abc", 0}, Case{"+5", 5}, Case{"-", 0},
                   Case{"99999999999999999999", 2147483647}, Case{"-99999999999", -2147483647 - 1}})
        EXPECT_EQ(parseInt(c.text), c.value) << c.text;
    EXPECT_EQ(parseInt64("4102444800"), 4102444800);
    // Leading zeros must not count as overflow, however many there are.
    EXPECT_EQ(parseInt64(std::string(100, '0') + "42"), 42);
    EXPECT_EQ(parseInt64("-" + std::string(100, '9')), INT64_MIN);
    EXPECT_DOUBLE_EQ(parseDouble("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(parseDouble(" 2 . 25x"), 2.25);
    EXPECT_DOUBLE_EQ(parseDouble("1e3"), 1000.0);
    // An exponent without digits is ignored, and a value too large for a double becomes the
    // largest finite one, never infinity.
    EXPECT_DOUBLE_EQ(parseDouble("1e"), 1.0);
    EXPECT_DOUBLE_EQ(parseDouble("nan"), 0.0);
    EXPECT_DOUBLE_EQ(parseDouble("-0.5"), -0.5);
    EXPECT_DOUBLE_EQ(parseDouble("1e999"), std::numeric_limits<double>::max());
    EXPECT_DOUBLE_EQ(parseDouble("1e-999"), 0.0);
}

TEST(Tags, NumberText) {
    EXPECT_EQ(intToText(-12), "-12");
    EXPECT_EQ(doubleToText(1.0), "1");
    EXPECT_EQ(doubleToText(1.5), "1.5");
    EXPECT_EQ(doubleToText(2.25), "2.25");
    // Six significant digits are written, so a longer fraction does not survive a round trip
    // exactly.
    EXPECT_EQ(doubleToText(1.0 / 3.0), "0.333333");
    EXPECT_EQ(doubleToText(1234567.0), "1.23457e+06");
    EXPECT_EQ(doubleToText(0.0001), "0.0001");
    EXPECT_EQ(stripWhitespace(" a\tb\nc\vd\fe\rf"), "abcdef");
}

TEST(TagScan, AgreesWithReadTag) {
    const std::vector<std::string> texts = {
        "",
        "<name>x</name>",
        "<name>x",
        "</name><name>x</name>",
        "<<name>>x</name></name>",
        "<name><name>y</name>",
        "<frage>1</frage><frage>2<frage>3</frage></frage><frage>",
        "<zoom>1.5</zoom><zoom>2</zoom><feld></feld>",
        "<PruefeEingabe>1</PruefeEingabe><karteiZufall>x</karteiZufall>",
        "</frage><frage>a</frage></frage>",
        "<frage>a<frage>b</frage><frage>c<frage>d<feld>e<feld></feld><feld>",
    };
    for (const auto& text : texts) {
        // Relies on the Tag values running from 0 without gaps up to kTagCount. Scanning for one
        // tag at a time shows that the others in the text do not disturb it.
        for (std::size_t t = 0; t < kTagCount; ++t) {
            Tag tag = static_cast<Tag>(t);
            TagScan one(text, {tag});
            EXPECT_EQ(std::string(one.value(tag)), readTag(tagName(tag), text)) << text;
        }
        // Here single and list tags share one pass, so an element of one list may enclose tags of
        // the other.
        TagScan scan(text, {Tag::name, Tag::zoom}, {Tag::frage, Tag::feld});
        for (Tag tag : {Tag::frage, Tag::feld}) {
            auto expected = readTagList(tagName(tag), text);
            std::vector<std::string> got(scan.list(tag).begin(), scan.list(tag).end());
            EXPECT_EQ(got, expected) << text;
        }
    }
}
