#pragma once

#include <wx/defs.h>

namespace vokabrix::statistics::ids {

// Panels of the windows of the "Statistik" menu.
inline constexpr wxWindowID kHochbalkenPanel = 10045;
inline constexpr wxWindowID kQuerbalkenPanel = 10119;
inline constexpr wxWindowID kOverviewPanel = 10048;

} // namespace vokabrix::statistics::ids
