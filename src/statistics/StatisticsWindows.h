#pragma once

// The windows of the "Statistik" menu: each call opens a new top-level frame
// (not modal) that holds one panel with the values taken at that moment.

#include "statistics/RecentOverview.h"

#include <cstdint>
#include <vector>

class wxFrame;
class wxWindow;

namespace vokabrix::statistics {

wxFrame* openHochbalkenWindow(wxWindow* parent, const std::vector<std::int32_t>& values);
wxFrame* openQuerbalkenWindow(wxWindow* parent, const std::vector<std::int32_t>& values);
wxFrame* openOverviewWindow(wxWindow* parent, const CardFileOverview& overview);

} // namespace vokabrix::statistics
