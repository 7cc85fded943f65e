#pragma once

// The main window's size and position between runs, kept in a small file of
// its own beside Vokabrix.ini (which holds nothing but the recent files).

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <optional>

class wxTopLevelWindow;

namespace vokabrix::app {

struct WindowPlacement {
    wxRect rect; // outer size and position, frame included
    bool maximized = false;
};

// Nothing when the file is missing or any value is missing or impossible.
std::optional<WindowPlacement> readWindowPlacement(const wxString& file);
bool writeWindowPlacement(const wxString& file, const WindowPlacement& placement);

// The window as it stands now; nothing while it is minimised.
std::optional<WindowPlacement> placementOf(const wxTopLevelWindow& window);

// Puts the window where the placement says, moved and shrunk onto the work
// area of the screen that shows most of it (the primary screen when none
// does), and never below the window's minimum size.
void applyPlacement(wxTopLevelWindow& window, const WindowPlacement& placement);

} // namespace vokabrix::app
