#pragma once

#include <wx/string.h>

#include <memory>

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
// Reads file in that format, through the file gate (common/MediaFile.h: a
// regular file of bounded size); a "$" in a value stays as it is. Nothing
// when the file is missing or cannot be read.
std::unique_ptr<wxFileConfig> readConfigFile(const wxString& file);

} // namespace vokabrix::app
