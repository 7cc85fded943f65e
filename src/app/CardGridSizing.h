#pragma once

// Sizes the card grid's rows and columns to their contents without measuring
// every cell: all rows hold one line, and a column is as wide as the widest of
// its longest texts, so the toolkit is asked about a fixed number of strings
// however many cards there are. Card files beyond kFullScanLimit cards are
// not searched card by card: an even sample of them and the rows on screen
// decide, so a refresh costs the same for any size.

#include <cstddef>
#include <vector>

class wxGrid;

namespace vokabrix {
class Kartei;
}

namespace vokabrix::app {

inline constexpr std::size_t kFullScanLimit = 4096;

// Positions of up to k cards with the longest texts in the column (0: name,
// 1: heading), longest first. Above kFullScanLimit cards, only a sample and the
// visibleCount rows from firstVisible on are looked at.
std::vector<std::size_t> longestTexts(const Kartei& kartei, int column, std::size_t k,
                                      std::size_t firstVisible = 0, std::size_t visibleCount = 0);

// Sets row height and column widths; the sizes become the minimum sizes.
void fitCardGrid(wxGrid& grid, const Kartei& kartei);

} // namespace vokabrix::app
