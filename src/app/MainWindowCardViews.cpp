// The two card views beside the grid: the front and the back of the card in
// the grid's current row.

#include "app/MainWindow.h"

#include "display/karteanschauen_neu.h"

#include <wx/grid.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include <algorithm>

namespace vokabrix::app {
namespace {

// The stored layout's size as the scroll window's least virtual size: scroll
// bars appear when the layout is larger than the visible area. Sizes from a
// damaged card file are kept within what a screen can show.
void fitScrollToLayout(wxScrolledWindow* scroll, const SeitenLayout& layout) {
    const int width = std::clamp(layout.weite, 0, 20000);
    const int height = std::clamp(layout.hoehe, 0, 20000);
    // The sizer's least size keeps the virtual size when the window lays out again.
    scroll->GetSizer()->SetMinSize(width, height);
    scroll->GetSizer()->FitInside(scroll);
    scroll->Layout();
}

} // namespace

void lern_hauptfenster::createCardViews(wxScrolledWindow* front, wxScrolledWindow* back) {
    frontView_ = new display::karteanschauen_neu(front, ids::kFrontView);
    front->GetSizer()->Add(frontView_, wxSizerFlags(1).Expand().Border(wxALL, 5));
    backView_ = new display::karteanschauen_neu(back, ids::kBackView);
    back->GetSizer()->Add(backView_, wxSizerFlags(1).Expand().Border(wxALL, 5));
}

void lern_hauptfenster::showSelectedCard() {
    if (currentPath_.empty())
        return;
    // A row without a card shows a card with all defaults.
    const Karte card = kartei_.cardCopyAt(grid_->GetGridCursorRow());
    frontView_->showCard(card, 0);
    backView_->showCard(card, 1);
    frontView_->applyLayout(card.layoutVorne);
    backView_->applyLayout(card.layoutHinten);
    fitScrollToLayout(frontScroll_, card.layoutVorne);
    fitScrollToLayout(backScroll_, card.layoutHinten);
    // The start size is too small for the card views of the first card.
    growToShowCard(card);
}

} // namespace vokabrix::app
