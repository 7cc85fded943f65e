// The card grid: refresh and the selected rows.

#include "app/CardGridSizing.h"
#include "app/CardGridTable.h"
#include "app/MainWindow.h"

#include <wx/grid.h>

#include <algorithm>
#include <limits>

namespace vokabrix::app {

void lern_hauptfenster::refreshGrid() {
    const std::size_t cards = kartei_.size();
    if (cards == 0) {
        // The rows stay as they were, now empty, and none of them is selected:
        // the row commands have no card to work on.
        grid_->ClearSelection();
        grid_->ForceRefresh();
        showSelectedCard();
        return;
    }
    kartei_.resetCursor();
    const int rows =
        static_cast<int>(std::min<std::size_t>(cards, std::numeric_limits<int>::max()));
    if (rows != grid_->GetNumberRows()) {
        // Rows shift under a kept selection; a selection of other cards is
        // worse than none.
        grid_->ClearSelection();
        gridTable_->setRowCount(rows);
    }
    fitCardGrid(*grid_, kartei_);
    grid_->ForceRefresh();
    // The card views follow the changed list: the card now in the current row,
    // or nothing, never a card that is gone.
    showSelectedCard();
}

bool lern_hauptfenster::hasSelectedRows() const {
    const int cols = grid_->GetNumberCols();
    for (const wxGridBlockCoords& block : grid_->GetSelectedBlocks())
        if (block.GetLeftCol() == 0 && block.GetRightCol() == cols - 1)
            return true;
    return false;
}

std::optional<std::pair<int, int>> lern_hauptfenster::selectedRange() const {
    // Rows selected as a whole, as blocks of the selection.
    const int cols = grid_->GetNumberCols();
    int first = std::numeric_limits<int>::max();
    int last = -1;
    std::vector<std::pair<int, int>> blocks;
    for (const wxGridBlockCoords& block : grid_->GetSelectedBlocks()) {
        if (block.GetLeftCol() != 0 || block.GetRightCol() != cols - 1)
            continue;
        blocks.emplace_back(block.GetTopRow(), block.GetBottomRow());
        first = std::min(first, block.GetTopRow());
        last = std::max(last, block.GetBottomRow());
    }
    if (blocks.empty())
        return std::nullopt;
    // The commands work on one range: rows picked with gaps between them would
    // take the unselected rows in the gaps along.
    std::sort(blocks.begin(), blocks.end());
    int covered = blocks.front().first - 1;
    for (const auto& [top, bottom] : blocks) {
        if (top > covered + 1)
            return std::nullopt;
        covered = std::max(covered, bottom);
    }
    return std::make_pair(first, last);
}

} // namespace vokabrix::app
