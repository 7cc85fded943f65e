#include "app/CardGridTable.h"
#include "app/MainWindow.h"
#include "display/karteanschauen_neu.h"
#include "statistics/StatistikQuerbalken.h"
#include "statistics/UebersichtPanel.h"

#include <wx/display.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include <algorithm>

namespace vokabrix::app {
namespace {

// Pixels a card view moves per line of a scroll wheel's turn.
constexpr int kWheelLinePixels = 20;
// The least size of a card view's scroll window. Without it the window would
// ask for the whole stored layout of the card side and push the card views
// out of the main window; at this size it shows scroll bars instead.
const wxSize kSideScrollMinSize(120, 90);

wxScrolledWindow* newSideScroll(wxWindow* parent, wxWindowID id) {
    auto* scroll = new wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize,
                                        wxSUNKEN_BORDER | wxHSCROLL | wxVSCROLL);
    // One pixel per scroll unit keeps dragging smooth; the wheel moves by lines.
    scroll->SetScrollRate(1, 1);
    scroll->SetMinSize(kSideScrollMinSize);
    scroll->Bind(wxEVT_MOUSEWHEEL, [scroll](wxMouseEvent& event) {
        const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
        const int pixels =
            -event.GetWheelRotation() * event.GetLinesPerAction() * kWheelLinePixels / delta;
        int x = 0, y = 0;
        scroll->GetViewStart(&x, &y);
        if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL)
            scroll->Scroll(std::max(0, x - pixels), y);
        else
            scroll->Scroll(x, std::max(0, y + pixels));
    });
    scroll->SetSizer(new wxBoxSizer(wxHORIZONTAL));
    return scroll;
}

} // namespace

void lern_hauptfenster::createLayout() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    mainPanel_ =
        new wxPanel(this, ids::kMainPanel, wxDefaultPosition, wxSize(100, 80), wxTAB_TRAVERSAL);
    top->Add(mainPanel_, wxSizerFlags(1).Expand());
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    mainPanel_->SetSizer(panelSizer);

    auto* cardRow = new wxBoxSizer(wxHORIZONTAL);
    panelSizer->Add(cardRow, wxSizerFlags(1).Expand().Border(wxALL, 5));

    grid_ = new wxGrid(mainPanel_, ids::kCardGrid, wxDefaultPosition, wxSize(200, 150),
                       wxSUNKEN_BORDER | wxHSCROLL | wxVSCROLL);
    gridTable_ = new CardGridTable(kartei_, 5);
    grid_->SetTable(gridTable_, true, wxGrid::wxGridSelectCells);
    grid_->SetDefaultColSize(50);
    grid_->SetDefaultRowSize(25);
    grid_->SetColLabelSize(25);
    grid_->SetRowLabelSize(50);
    // The cells show the cards; an edited cell would change nothing.
    grid_->EnableEditing(false);
    cardRow->Add(grid_, wxSizerFlags(1).Expand().Border(wxALL, 5));
    grid_->Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& event) {
        event.Skip();
        CallAfter(&lern_hauptfenster::showSelectedCard);
    });

    auto* sideColumn = new wxBoxSizer(wxVERTICAL);
    cardRow->Add(sideColumn, wxSizerFlags(1).Expand().Border(wxALL, 5));
    frontScroll_ = newSideScroll(mainPanel_, ids::kFrontScroll);
    sideColumn->Add(frontScroll_, wxSizerFlags(1).Expand().Border(wxALL, 5));
    backScroll_ = newSideScroll(mainPanel_, ids::kBackScroll);
    sideColumn->Add(backScroll_, wxSizerFlags(1).Expand().Border(wxALL, 5));
    createCardViews(frontScroll_, backScroll_);

    dueBar_ = new statistics::StatistikQuerbalken(mainPanel_, ids::kDueBar, wxDefaultPosition,
                                                  wxDefaultSize, wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    dueBar_->SetMinSize(wxSize(-1, 20));
    panelSizer->Add(dueBar_, wxSizerFlags(0).Expand().Border(wxALL, 5));

    overviewPanel_ = new statistics::UebersichtPanel(this, ids::kOverviewPanel, wxDefaultPosition,
                                                     wxDefaultSize, wxTAB_TRAVERSAL);
    top->Add(overviewPanel_, wxSizerFlags(1).Expand());
}

void lern_hauptfenster::showCardFileView() {
    mainPanel_->Show();
    overviewPanel_->Hide();
    Layout();
    mainPanel_->Layout();
    // The focused control of the overview is gone with it.
    grid_->SetFocus();
}

void lern_hauptfenster::growToShowCard(const Karte& card) {
    if (sizedForCards_)
        return;
    sizedForCards_ = true;
    if (GetSize() != kStartSize || IsMaximized() || IsIconized())
        return;
    Layout();
    mainPanel_->Layout();
    // What a card view lacks of its side's stored size (and its own border).
    const auto lack = [](const wxScrolledWindow* scroll, const SeitenLayout& layout) {
        const wxSize client = scroll->GetClientSize();
        return wxSize(std::max(0, display::windowExtent(layout.weite) + 10 - client.x),
                      std::max(0, display::windowExtent(layout.hoehe) + 10 - client.y));
    };
    const wxSize front = lack(frontScroll_, card.layoutVorne);
    const wxSize back = lack(backScroll_, card.layoutHinten);
    // The grid and the card views share the width equally, the two views the height.
    wxSize size = GetSize() + wxSize(2 * std::max(front.x, back.x), 2 * std::max(front.y, back.y));
    const int screen = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(screen == wxNOT_FOUND ? 0u : unsigned(screen)).GetClientArea();
    size.DecTo(area.GetSize());
    if (size == GetSize())
        return;
    wxRect rect(GetPosition(), size);
    rect.x = std::clamp(rect.x, area.x, area.GetRight() + 1 - rect.width);
    rect.y = std::clamp(rect.y, area.y, area.GetBottom() + 1 - rect.height);
    SetSize(rect);
}

} // namespace vokabrix::app
