#pragma once

// Character-by-character comparison of a typed answer with the expected one, and
// the text with marks that the back side shows for it.

#include "model/Records.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vokabrix {

enum class DifferenceKind : int {
    missing = 0, // a character of the expected text is missing in the typed one
    extra = 1,   // the typed text has an extra character
    wrong = 2,   // the typed text has a different character
};

struct Difference {
    DifferenceKind kind = DifferenceKind::missing;
    // Index in the expected text at which the difference lies; for an extra
    // character, the index before which it stands.
    std::size_t position = 0;

    friend bool operator==(const Difference&, const Difference&) = default;
};

struct Comparison {
    std::size_t distance = 0;            // the edit distance
    std::vector<Difference> differences; // from the start of the expected text to its end

    friend bool operator==(const Comparison&, const Comparison&) = default;
};

// The comparison's working memory may grow to this many bytes before it gives up.
inline constexpr std::size_t kCompareMemoryLimit = std::size_t{256} << 20;

// Compares the expected text E with the typed text T, byte for byte and
// case-sensitive. When either is empty the distance is the other's length and
// no difference is listed. Otherwise the differences are those of the back-walk
// through the edit-distance table from its last cell, preferring a match or a
// changed character, then a missing character when it is strictly cheaper than an
// extra one. Only the band of the table that the walk can reach is computed, one
// byte per cell. Returns nothing when the texts are too far apart for memoryLimit.
std::optional<Comparison> fehlerFinden(std::string_view expected, std::string_view typed,
                                       std::size_t memoryLimit = kCompareMemoryLimit);

// What the answer field on the back shows: the typed text with a blank inserted
// where a character is missing, and the indices of the characters to mark.
struct MarkedAnswer {
    std::string text;
    std::vector<std::size_t> marks; // ascending

    friend bool operator==(const MarkedAnswer&, const MarkedAnswer&) = default;
};
MarkedAnswer markDifferences(std::string_view typed, const std::vector<Difference>& differences);

// Removes blanks, tabs and line breaks from both ends.
std::string_view trimWhitespace(std::string_view text);

// The expected answer: the back side's text, cut to the card's first cloze gap when
// it has gaps, then trimmed. A gap that lies outside the text is cut to the text;
// a reversed gap (start after end) is empty.
std::string expectedAnswer(std::string_view backText, const std::vector<Luecke>& gaps);

struct AnswerCheck {
    bool failed = false; // the comparison could not run: nothing is marked
    std::size_t distance = 0;
    MarkedAnswer shown; // the trimmed typed text and its marks
};

// The whole check of a typed answer against the back side's text.
AnswerCheck checkTypedAnswer(std::string_view backText, const std::vector<Luecke>& gaps,
                             std::string_view typedText,
                             std::size_t memoryLimit = kCompareMemoryLimit);

} // namespace vokabrix
