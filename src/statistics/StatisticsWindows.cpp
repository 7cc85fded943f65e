/*
 * Opens the statistics windows. Each open function follows the same path: create the frame, create
 * its panel as a child, hand over the data, then let showWith fit the frame and show it. The
 * returned frame is already visible, and wxWidgets destroys the panel together with it.
 */
#include "statistics/StatisticsWindows.h"

#include "statistics/StatisticsIds.h"
#include "statistics/StatistikHochbalken.h"
#include "statistics/StatistikQuerbalken.h"
#include "statistics/UebersichtPanel.h"

#include <wx/frame.h>

namespace vokabrix::statistics {
namespace {

// Starting size only; the frame can be resized.
const wxSize kPanelSize(400, 300);

wxFrame* newStatisticsFrame(wxWindow* parent) {
    return new wxFrame(parent, wxID_ANY, "bla", wxDefaultPosition, wxDefaultSize,
                       wxSYSTEM_MENU | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX |
                           wxCLOSE_BOX | wxCAPTION | wxCLIP_CHILDREN);
}

// The panel is the frame's only child and so fills it.
wxFrame* showWith(wxFrame* frame, wxWindow* panel) {
    // Sets the area inside the borders and title bar, so the panel starts with its full 400 by
    // 300.
    frame->SetClientSize(panel->GetSize());
    frame->Show();
    return frame;
}

} // namespace

wxFrame* openHochbalkenWindow(wxWindow* parent, const std::vector<std::int32_t>& values) {
    wxFrame* frame = newStatisticsFrame(parent);
    auto* panel =
        new StatistikHochbalken(frame, ids::kHochbalkenPanel, wxDefaultPosition, kPanelSize, 0);
    // The data goes in before the frame is shown, as setData does not repaint.
    panel->setData(values);
    return showWith(frame, panel);
}

wxFrame* openQuerbalkenWindow(wxWindow* parent, const std::vector<std::int32_t>& values) {
    wxFrame* frame = newStatisticsFrame(parent);
    auto* panel =
        new StatistikQuerbalken(frame, ids::kQuerbalkenPanel, wxDefaultPosition, kPanelSize, 0);
    panel->setData(values);
    return showWith(frame, panel);
}

wxFrame* openOverviewWindow(wxWindow* parent, const CardFileOverview& overview) {
    wxFrame* frame = newStatisticsFrame(parent);
    auto* panel = new UebersichtPanel(frame, ids::kOverviewPanel, wxDefaultPosition, kPanelSize, 0);
    panel->setData(overview.names, overview.counts);
    return showWith(frame, panel);
}

} // namespace vokabrix::statistics
