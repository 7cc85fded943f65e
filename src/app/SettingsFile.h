#pragma once

#include <wx/string.h>

class wxFileConfig;

namespace vokabrix::app {

// Full path of "Vokabrix.ini": $XDG_CONFIG_HOME/vokabrix when that is an
// absolute path, else ~/.config/vokabrix.
wxString settingsFilePath();
// Full path of "Fenster.ini" beside it: the main window's size and position.
wxString windowPlacementFilePath();

// Writes config in its text format to file, replacing the file as a whole;
// makes the folder first. False when nothing was written.
bool writeConfigFile(const wxString& file, wxFileConfig& config);

} // namespace vokabrix::app
