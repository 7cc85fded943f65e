#pragma once

#include <wx/string.h>

namespace vokabrix::app {

// Full path of "Vokabrix.ini": $XDG_CONFIG_HOME/vokabrix when that is an
// absolute path, else ~/.config/vokabrix.
wxString settingsFilePath();
// Full path of "Fenster.ini" beside it: the main window's size and position.
wxString windowPlacementFilePath();

} // namespace vokabrix::app
