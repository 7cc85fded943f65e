/*
 * Stores a window's rectangle and maximized state and puts them back so that the window fits a
 * screen that exists now. Reading accepts a complete, plausible set of numbers or nothing; whether
 * the place still exists is settled later, in applyPlacement.
 */
#include "app/WindowPlacement.h"

#include "app/SettingsFile.h"

#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace vokabrix::app {
namespace {

// Far beyond any screen; a larger value comes from a damaged file.
constexpr long kLargest = 30000;

bool readNumber(const wxFileConfig& config, const wxString& key, long lowest, long& value) {
    return config.Read(key, &value) && value >= lowest && value <= kLargest;
}

// The work area of the screen that shows most of rect.
wxRect workAreaFor(const wxRect& rect) {
    // If no screen overlaps rect, for example after a monitor was unplugged, shown stays 0 and the
    // first screen is used.
    int best = 0;
    unsigned shown = 0;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxRect overlap = wxDisplay(i).GetGeometry().Intersect(rect);
        const int area = overlap.IsEmpty() ? 0 : overlap.width * overlap.height;
        if (area > best) {
            best = area;
            shown = i;
        }
    }
    return wxDisplay(shown).GetClientArea();
}

} // namespace

std::optional<WindowPlacement> readWindowPlacement(const wxString& file) {
    const std::unique_ptr<wxFileConfig> config = readConfigFile(file);
    if (!config)
        return std::nullopt;
    long x = 0, y = 0, width = 0, height = 0, maximized = 0;
    // One missing or out-of-range value rejects the whole placement, so no half-read rectangle
    // gets through.
    if (!readNumber(*config, "x", -kLargest, x) || !readNumber(*config, "y", -kLargest, y) ||
        !readNumber(*config, "width", 1, width) || !readNumber(*config, "height", 1, height) ||
        !readNumber(*config, "maximized", 0, maximized) || maximized > 1)
        return std::nullopt;
    return WindowPlacement{wxRect(x, y, width, height), maximized == 1};
}

bool writeWindowPlacement(const wxString& file, const WindowPlacement& placement) {
    wxFileConfig config(wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, 0);
    config.Write("x", placement.rect.x);
    config.Write("y", placement.rect.y);
    config.Write("width", placement.rect.width);
    config.Write("height", placement.rect.height);
    config.Write("maximized", placement.maximized ? 1 : 0);
    return writeConfigFile(file, config);
}

std::optional<WindowPlacement> placementOf(const wxTopLevelWindow& window) {
    // An iconized window has no useful rectangle, so the caller gets nothing to store.
    if (window.IsIconized())
        return std::nullopt;
    return WindowPlacement{window.GetRect(), window.IsMaximized()};
}

void applyPlacement(wxTopLevelWindow& window, const WindowPlacement& placement) {
    const wxRect area = workAreaFor(placement.rect);
    const wxSize least = window.GetMinSize();
    wxRect rect = placement.rect;
    // The lower bound is cut to the work area because std::clamp needs low <= high. A stored width
    // of 2500 on an area 1920 wide becomes 1920.
    rect.width = std::clamp(rect.width, std::min(least.x, area.width), area.width);
    rect.height = std::clamp(rect.height, std::min(least.y, area.height), area.height);
    // Needs the width already limited, or the upper bound could fall below area.x. With an area
    // from 0 to 1919 and a width of 800, x = 1500 becomes 1120.
    rect.x = std::clamp(rect.x, area.x, area.GetRight() + 1 - rect.width);
    rect.y = std::clamp(rect.y, area.y, area.GetBottom() + 1 - rect.height);
    window.SetSize(rect);
    if (placement.maximized)
        window.Maximize();
}

} // namespace vokabrix::app
