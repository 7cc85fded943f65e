#pragma once

// What the window manager puts around a top-level window.

#include <wx/gdicmn.h>

#include <optional>

class wxTopLevelWindow;

namespace vokabrix::gui {

// The window with its frame (title bar, borders) where the screen shows it;
// nothing while it is not on the screen.
std::optional<wxRect> frameOnScreen(const wxTopLevelWindow& window);

} // namespace vokabrix::gui
