#pragma once

// Sizes the card grid's rows and columns to their contents without measuring
// every cell: all rows hold one line, and a column is as wide as the widest of
// its longest texts, so the toolkit is asked about a fixed number of strings
// however many cards there are.

#include <cstddef>
#include <vector>

class wxGrid;

namespace vokabrix {
class Kartei;
}

namespace vokabrix::app {

// Positions of up to k cards with the longest texts in the column (0: name,
// 1: heading), longest first.
std::vector<std::size_t> longestTexts(const Kartei& kartei, int column, std::size_t k);

// Sets row height and column widths; the sizes become the minimum sizes.
void fitCardGrid(wxGrid& grid, const Kartei& kartei);

} // namespace vokabrix::app
