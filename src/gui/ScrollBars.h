#pragma once

// Scroll bars of scrolled windows.

#include <wx/window.h>

namespace vokabrix::gui {

// Shows the window's scroll bars beside its content for as long as it can be
// scrolled. The toolkit's default draws them over the content and only while
// the pointer moves there, so a larger card side looks cut off at the edge.
void keepScrollBarsVisible(wxWindow& scrolled);

} // namespace vokabrix::gui
