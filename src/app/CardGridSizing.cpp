/*
 * Fits the card grid's rows and columns to their text. longestTexts picks a few candidates per
 * column by byte length, and fitCardGrid measures only those in pixels, next to the column
 * heading. Large card files are sampled rather than scanned in full, with the rows on screen
 * added.
 */
#include "app/CardGridSizing.h"

#include "gui/Encoding.h"
#include "model/Kartei.h"

#include <wx/dcclient.h>
#include <wx/grid.h>

#include <algorithm>

namespace vokabrix::app {
namespace {

// How many of the longest texts of a column are measured: enough that a short
// text of wide letters rarely outgrows the longest ones.
constexpr std::size_t kMeasured = 16;
constexpr int kCellPadding = 10;
constexpr int kRowPadding = 6;

std::string_view textOf(const Kartei& kartei, std::size_t pos, int column) {
    return kartei.cardText(pos, column == 0 ? CardText::name : CardText::ueberschrift);
}

} // namespace

std::vector<std::size_t> longestTexts(const Kartei& kartei, int column, std::size_t k,
                                      std::size_t firstVisible, std::size_t visibleCount) {
    // (length, position) of the k longest, kept sorted longest first.
    std::vector<std::pair<std::size_t, std::size_t>> best;
    // One spare place, because an entry is inserted before the last one is dropped.
    best.reserve(k + 1);
    const std::size_t count = kartei.size();
    auto consider = [&](std::size_t i) {
        const std::size_t len = textOf(kartei, i, column).size();
        // With k texts held, a new one must be longer than the shortest of them; on a tie the
        // earlier one stays.
        if (best.size() == k && len <= best.back().first)
            return;
        // A visible row may already have come in through the sample, and a second entry would push
        // out another text.
        if (std::any_of(best.begin(), best.end(), [i](const auto& e) { return e.second == i; }))
            return;
        // With lengths 9, 7, 4 a new 7 goes before the 4, which keeps the order.
        auto at = std::find_if(best.begin(), best.end(),
                               [len](const auto& entry) { return entry.first < len; });
        best.insert(at, {len, i});
        if (best.size() > k)
            best.pop_back();
    };
    if (count <= kFullScanLimit) {
        for (std::size_t i = 0; i < count; ++i)
            consider(i);
    } else {
        // At least 1, since count is above the limit here; a count of 2.5 times the limit gives a
        // stride of 2.
        const std::size_t stride = count / kFullScanLimit;
        for (std::size_t i = 0; i < count; i += stride)
            consider(i);
        for (std::size_t i = firstVisible; i < count && i < firstVisible + visibleCount; ++i)
            consider(i);
    }
    std::vector<std::size_t> positions;
    for (const auto& entry : best)
        positions.push_back(entry.second);
    return positions;
}

void fitCardGrid(wxGrid& grid, const Kartei& kartei) {
    wxClientDC dc(grid.GetGridWindow());
    dc.SetFont(grid.GetDefaultCellFont());

    const int rowHeight = dc.GetCharHeight() + kRowPadding;
    grid.SetDefaultRowSize(rowHeight, true);
    grid.SetRowMinimalAcceptableHeight(rowHeight);

    // The rows on screen, which a sample of a large card file may miss.
    const std::size_t firstVisible =
        static_cast<std::size_t>(std::max(0, grid.GetFirstFullyVisibleRow()));
    // 100 pixels with rows of 30 give 3 + 2 = 5, so a row cut off at the bottom edge is included.
    const std::size_t visibleRows =
        static_cast<std::size_t>(grid.GetGridWindow()->GetClientSize().y / rowHeight + 2);

    dc.SetFont(grid.GetLabelFont());
    for (int col = 0; col < grid.GetNumberCols(); ++col) {
        int width = dc.GetTextExtent(grid.GetColLabelValue(col)).GetWidth() + kCellPadding;
        dc.SetFont(grid.GetDefaultCellFont());
        for (std::size_t pos : longestTexts(kartei, col, kMeasured, firstVisible, visibleRows)) {
            const wxString text = gui::shownFromCp1252(textOf(kartei, pos, col));
            width = std::max(width, dc.GetTextExtent(text).GetWidth() + kCellPadding);
        }
        // Back to the label font, in which the next column's heading is measured.
        dc.SetFont(grid.GetLabelFont());
        grid.SetColMinimalWidth(col, width);
        grid.SetColSize(col, width);
    }
}

} // namespace vokabrix::app
