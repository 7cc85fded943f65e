#include "statistics/DueChartPanel.h"

#include <wx/dcbuffer.h>

namespace vokabrix::statistics {

DueChartPanel::DueChartPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style) {
    // The paint handler fills every pixel, so the toolkit need not erase first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &DueChartPanel::onPaint, this);
    Bind(wxEVT_SIZE, &DueChartPanel::onSize, this);
}

void DueChartPanel::onPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    // What shows where the chart draws nothing: the panel's own background.
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    draw(dc, GetClientSize());
}

void DueChartPanel::onSize(wxSizeEvent& event) {
    Refresh();
    event.Skip();
}

} // namespace vokabrix::statistics
