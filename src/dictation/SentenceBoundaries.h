#pragma once

// Sentence boundaries of a dictation text. A boundary is a character position:
// the computed list starts with 0, ends with the position of the last character,
// and every other entry is the blank after a sentence-ending mark. Sentence i
// lies between boundaries i and i + 1. No toolkit: the wizard's pages call these.

#include "model/Records.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace vokabrix::dictation {

using Boundaries = std::vector<unsigned int>;

// Boundaries after ". ", "! ", "? " and ": ", plus 0 and length - 1, sorted
// (duplicates stay).
Boundaries computeBoundaries(std::wstring_view text);

// A coloured stretch [from, to) of the text; yellow and green alternate.
struct ColourRange {
    long from = 0;
    long to = 0;
    bool yellow = true;
};
// Sentence i runs from boundary i + 1 (0 for the first) up to boundary i + 1,
// exclusive; empty stretches are left out but still take their colour turn.
std::vector<ColourRange> colourRanges(const Boundaries& boundaries);

// The first boundary whose blank the caret stands just after.
std::optional<std::size_t> boundaryAtCaret(const Boundaries& boundaries, long caret);

// "Zusätzlich": a boundary at caret - 1 (none for the caret at the very start).
void addBoundary(Boundaries& boundaries, long caret);
// "Entfernen": the boundary at the caret, if any.
void removeBoundary(Boundaries& boundaries, long caret);
// "<<<" / ">>>": the boundary at the caret moves by delta, staying inside a
// text of length textLength; the list is not re-sorted.
void moveBoundary(Boundaries& boundaries, long caret, int delta, std::size_t textLength);

// The boundaries recording and cards use: with fewer than two, the whole text
// is one sentence.
Boundaries sentenceBoundaries(const Boundaries& boundaries, std::size_t textLength);

// Sentence i as it is read aloud: for the first, the first b1 characters; then
// the c - b characters from b (nothing when the boundaries are out of order).
std::wstring_view sentenceText(std::wstring_view text, const Boundaries& boundaries,
                               std::size_t index);

// One hidden gap per sentence: (b_i, b_(i+1) + 1).
std::vector<Luecke> sentenceGaps(const Boundaries& boundaries);

} // namespace vokabrix::dictation
