/*
 * Splits a text into sentences by character position and lets the user's caret edit the split. The
 * functions keep no state: callers hold the boundary list and pass it in. computeBoundaries()
 * makes the first list, the caret functions change it in place, and colourRanges(), sentenceText()
 * and sentenceGaps() each derive their own view of neighbouring pairs.
 */
#include "dictation/SentenceBoundaries.h"

#include <algorithm>

namespace vokabrix::dictation {

Boundaries computeBoundaries(std::wstring_view text) {
    const std::size_t length = text.size();
    Boundaries b{0};
    // Each separator is searched through the whole text in turn, hence the sort at the end. "Ja.
    // Nein." has ". " at 2, which gives the blank at 3 and the list {0, 3, 8}.
    for (std::wstring_view separator : {L". ", L"! ", L"? ", L": "}) {
        for (std::size_t a = text.find(separator, 1); a != std::wstring_view::npos;
             a = text.find(separator, a + 1)) {
            if (a > 0 && a < length)
                b.push_back(static_cast<unsigned int>(a + 1));
        }
    }
    b.push_back(length == 0 ? 0 : static_cast<unsigned int>(length - 1));
    std::sort(b.begin(), b.end());
    return b;
}

std::vector<ColourRange> colourRanges(const Boundaries& boundaries) {
    std::vector<ColourRange> out;
    bool yellow = true;
    for (std::size_t i = 0; i + 1 < boundaries.size(); ++i, yellow = !yellow) {
        const long b = boundaries[i], c = boundaries[i + 1];
        // Skips the blank itself: {0, 3, 8} gives [0, 3) yellow and [4, 8) green. With a
        // duplicate, {0, 3, 3, 8}, the middle pair is empty and [4, 8) turns yellow.
        const long from = b == 0 ? 0 : b + 1;
        if (from < c)
            out.push_back({from, c, yellow});
    }
    return out;
}

std::optional<std::size_t> boundaryAtCaret(const Boundaries& boundaries, long caret) {
    for (std::size_t i = 0; i < boundaries.size(); ++i)
        if (long(boundaries[i]) + 1 == caret)
            return i;
    return std::nullopt;
}

void addBoundary(Boundaries& boundaries, long caret) {
    // Caret 0 would give -1, which wraps to a huge unsigned position.
    if (caret < 1)
        return;
    boundaries.push_back(static_cast<unsigned int>(caret - 1));
    std::sort(boundaries.begin(), boundaries.end());
}

void removeBoundary(Boundaries& boundaries, long caret) {
    if (const auto i = boundaryAtCaret(boundaries, caret))
        boundaries.erase(boundaries.begin() + std::ptrdiff_t(*i));
}

void moveBoundary(Boundaries& boundaries, long caret, int delta, std::size_t textLength) {
    const auto i = boundaryAtCaret(boundaries, caret);
    if (!i)
        return;
    // Computed as signed long, so a step below 0 shows up as negative instead of wrapping.
    const long moved = long(boundaries[*i]) + delta;
    if (moved < 0 || moved >= long(textLength))
        return;
    boundaries[*i] = static_cast<unsigned int>(moved);
}

Boundaries sentenceBoundaries(const Boundaries& boundaries, std::size_t textLength) {
    if (boundaries.size() >= 2)
        return boundaries;
    return {0, textLength == 0 ? 0u : static_cast<unsigned int>(textLength - 1)};
}

std::wstring_view sentenceText(std::wstring_view text, const Boundaries& boundaries,
                               std::size_t index) {
    if (index + 1 >= boundaries.size())
        return {};
    const std::size_t b = index == 0 ? 0 : boundaries[index];
    const std::size_t c = boundaries[index + 1];
    // Boundaries can be out of order after a move; c - b would then wrap, and a start beyond the
    // text would make substr() throw.
    if (c < b || b >= text.size())
        return {};
    return text.substr(b, c - b);
}

std::vector<Luecke> sentenceGaps(const Boundaries& boundaries) {
    std::vector<Luecke> gaps;
    // Neighbouring gaps share the boundary position: {0, 3, 8} gives (0, 4) and (3, 9).
    for (std::size_t i = 0; i + 1 < boundaries.size(); ++i)
        gaps.push_back({std::int32_t(boundaries[i]), std::int32_t(boundaries[i + 1] + 1), true});
    return gaps;
}

} // namespace vokabrix::dictation
