#include "app/CardGridTable.h"

#include "gui/Encoding.h"
#include "model/Kartei.h"

namespace vokabrix::app {

CardGridTable::CardGridTable(const Kartei& kartei, int rows) : kartei_(kartei), rows_(rows) {}

wxString CardGridTable::GetValue(int row, int col) {
    const Karte* card = kartei_.cardAt(row);
    if (!card)
        return {};
    return gui::shownFromCp1252(col == 0 ? card->name : card->ueberschrift);
}

bool CardGridTable::IsEmptyCell(int row, int col) {
    const Karte* card = kartei_.cardAt(row);
    return !card || (col == 0 ? card->name : card->ueberschrift).empty();
}

void CardGridTable::setRowCount(int n) {
    if (n == rows_)
        return;
    wxGrid* grid = GetView();
    if (n > rows_) {
        const int added = n - rows_;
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
