#include "dictation/SentenceBoundaries.h"

#include <gtest/gtest.h>

using namespace vokabrix;
using namespace vokabrix::dictation;

namespace vokabrix::dictation {
bool operator==(const ColourRange& a, const ColourRange& b) {
    return a.from == b.from && a.to == b.to && a.yellow == b.yellow;
}
} // namespace vokabrix::dictation

namespace {

// 18 characters, the only separator ". " at position 5.
const std::wstring kTwoSentences = L"Hallo. Guten Tag!x";

} // namespace

TEST(SentenceBoundaries, ComputedBoundaries) {
    struct Case {
        std::wstring text;
        Boundaries expected;
    };
    const std::vector<Case> cases = {
        {kTwoSentences, {0, 6, 17}},
        {L"ohne Satzzeichen, nur Komma; und Strich", {0, 38}},
        {L"Eins. Zwei. ", {0, 5, 11, 11}}, // the final blank: L - 1 twice
        {L"Frage? Ja! Also: gut. Ende", {0, 6, 10, 16, 21, 25}},
        {L". Punkt am Anfang", {0, 16}}, // the search starts at position 1
        {L"z. B. hier", {0, 2, 5, 9}},   // abbreviations end sentences too
        {L"\u00c4rger. \u00dcbel", {0, 6, 10}},
        {L"x", {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(computeBoundaries(c.text), c.expected)
            << std::string(c.text.begin(), c.text.end());
}

TEST(SentenceBoundaries, SentencesAlternateYellowAndGreenLeavingTheBlanks) {
    EXPECT_EQ(colourRanges({0, 6, 17}), (std::vector<ColourRange>{{0, 6, true}, {7, 17, false}}));
    // An empty stretch between equal boundaries still takes its colour turn.
    EXPECT_EQ(colourRanges({0, 5, 11, 11, 20}),
              (std::vector<ColourRange>{{0, 5, true}, {6, 11, false}, {12, 20, false}}));
    EXPECT_TRUE(colourRanges({0}).empty());
}

TEST(SentenceBoundaries, EditsActOnTheBoundaryJustBeforeTheCaret) {
    const Boundaries start = {0, 6, 17};
    EXPECT_EQ(boundaryAtCaret(start, 7), 1u);
    EXPECT_EQ(boundaryAtCaret(start, 1), 0u);
    EXPECT_FALSE(boundaryAtCaret(start, 6));
    EXPECT_FALSE(boundaryAtCaret(start, 0));

    Boundaries b = start;
    addBoundary(b, 13);
    EXPECT_EQ(b, (Boundaries{0, 6, 12, 17}));
    removeBoundary(b, 7);
    EXPECT_EQ(b, (Boundaries{0, 12, 17}));
    removeBoundary(b, 7); // no boundary there
    EXPECT_EQ(b, (Boundaries{0, 12, 17}));
    moveBoundary(b, 13, -1, 18);
    EXPECT_EQ(b, (Boundaries{0, 11, 17}));
    moveBoundary(b, 12, +1, 18);
    moveBoundary(b, 13, +1, 18);
    EXPECT_EQ(b, (Boundaries{0, 13, 17}));
    moveBoundary(b, 18, -5, 18); // moved out of order: not re-sorted
    EXPECT_EQ(b, (Boundaries{0, 13, 12}));
}

TEST(SentenceBoundaries, EditsStayInsideTheText) {
    Boundaries b = {0, 6, 17};
    addBoundary(b, 0); // no position before the start
    EXPECT_EQ(b, (Boundaries{0, 6, 17}));
    moveBoundary(b, 1, -1, 18); // the first cannot go below 0
    EXPECT_EQ(b, (Boundaries{0, 6, 17}));
    moveBoundary(b, 18, +1, 18); // the last cannot leave the text
    EXPECT_EQ(b, (Boundaries{0, 6, 17}));
}

TEST(SentenceBoundaries, SentencesAsReadAndAsGaps) {
    const Boundaries b = computeBoundaries(kTwoSentences);
    EXPECT_EQ(sentenceText(kTwoSentences, b, 0), L"Hallo.");
    EXPECT_EQ(sentenceText(kTwoSentences, b, 1), L" Guten Tag!"); // 11 characters from 6
    EXPECT_EQ(sentenceText(kTwoSentences, b, 2), L"");
    EXPECT_EQ(sentenceGaps(b), (std::vector<Luecke>{{0, 7, true}, {6, 18, true}}));

    const std::wstring none = L"ohne Grenze";
    EXPECT_EQ(sentenceGaps(computeBoundaries(none)), (std::vector<Luecke>{{0, 11, true}}));
    // Out of order after a move: the sentence is empty, nothing breaks.
    EXPECT_EQ(sentenceText(kTwoSentences, {0, 9, 7}, 1), L"");
}

TEST(SentenceBoundaries, FewerThanTwoMeanTheWholeTextIsOneSentence) {
    EXPECT_EQ(sentenceBoundaries({}, 18), (Boundaries{0, 17}));
    EXPECT_EQ(sentenceBoundaries({6}, 18), (Boundaries{0, 17}));
    EXPECT_EQ(sentenceBoundaries({0, 6, 17}, 18), (Boundaries{0, 6, 17}));
    EXPECT_EQ(sentenceGaps(sentenceBoundaries({}, 18)), (std::vector<Luecke>{{0, 18, true}}));
    EXPECT_EQ(sentenceText(kTwoSentences, sentenceBoundaries({}, 18), 0),
              kTwoSentences.substr(0, 17));
}
