/*
 * Answers the grid's cell queries straight from the card file. Both queries go through one
 * bounds-checked lookup, so a row without a card comes out empty. The row count is changed
 * separately, and an attached grid is told of each change by a table message.
 */
#include "app/CardGridTable.h"

#include "gui/Encoding.h"
#include "model/Kartei.h"

namespace vokabrix::app {

CardGridTable::CardGridTable(const Kartei& kartei, int rows) : kartei_(kartei), rows_(rows) {}

std::string_view CardGridTable::textAt(int row, int col) const {
    // The row count may exceed the number of cards, so such a row gives an empty text instead of
    // an index past the end.
    if (row < 0 || static_cast<std::size_t>(row) >= kartei_.size())
        return {};
    return kartei_.cardText(static_cast<std::size_t>(row),
                            col == 0 ? CardText::name : CardText::ueberschrift);
}

wxString CardGridTable::GetValue(int row, int col) {
    return gui::shownFromCp1252(textAt(row, col));
}

bool CardGridTable::IsEmptyCell(int row, int col) {
    return textAt(row, col).empty();
}

void CardGridTable::setRowCount(int n) {
    if (n == rows_)
        return;
    wxGrid* grid = GetView();
    if (n > rows_) {
        const int added = n - rows_;
        // Set before the message goes out, so a grid that asks for the row count while handling it
        // gets the new one. Going from 3 to 5 rows appends 2.
        rows_ = n;
        if (grid) {
            wxGridTableMessage msg(this, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, added);
            grid->ProcessTableMessage(msg);
        }
    } else {
        const int removed = rows_ - n;
        rows_ = n;
        if (grid) {
            wxGridTableMessage msg(this, wxGRIDTABLE_NOTIFY_ROWS_DELETED, 0, removed);
            grid->ProcessTableMessage(msg);
        }
    }
}

} // namespace vokabrix::app
