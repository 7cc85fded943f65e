#pragma once

// The card grid's table: row i shows the name and heading of the card at
// position i of the card file, read on demand, so the grid holds no copies of
// the texts. The number of rows is kept apart from the number of cards: an
// empty card file leaves the rows of before, empty.

#include <wx/grid.h>

#include <string_view>

namespace vokabrix {
class Kartei;
}

namespace vokabrix::app {

class CardGridTable : public wxGridTableBase {
public:
    CardGridTable(const Kartei& kartei, int rows);

    int GetNumberRows() override { return rows_; }
    int GetNumberCols() override { return 2; }
    wxString GetValue(int row, int col) override;
    // The cells show the cards; edited text is not taken back.
    void SetValue(int row, int col, const wxString& value) override {}
    bool IsEmptyCell(int row, int col) override;

    // Makes the grid have n rows: appends at the end or deletes from the top.
    void setRowCount(int n);

private:
    std::string_view textAt(int row, int col) const;

    const Kartei& kartei_;
    int rows_;
};

} // namespace vokabrix::app
