// The two card views beside the grid: the front and the back of the card in
// the grid's current row.

#include "app/MainWindow.h"

#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

namespace vokabrix::app {

void lern_hauptfenster::createCardViews(wxScrolledWindow* front, wxScrolledWindow* back) {
    // Plain panels hold the places of the card view panels.
    frontView_ = new wxPanel(front, ids::kFrontView, wxDefaultPosition, wxDefaultSize,
                             wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    front->GetSizer()->Add(frontView_, wxSizerFlags(1).Expand().Border(wxALL, 5));
    backView_ = new wxPanel(back, ids::kBackView, wxDefaultPosition, wxDefaultSize,
                            wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    back->GetSizer()->Add(backView_, wxSizerFlags(1).Expand().Border(wxALL, 5));
}

void lern_hauptfenster::showSelectedCard() {
    const Karte* card = kartei_.cardAt(grid_->GetGridCursorRow());
    if (!card)
        return;
    // The card views show the card's front and back here.
}

} // namespace vokabrix::app
