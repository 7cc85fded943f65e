#include "app/SettingsFile.h"

#include <wx/filename.h>
#include <wx/utils.h>

namespace vokabrix::app {

wxString settingsFilePath() {
    wxString base;
    if (!wxGetEnv("XDG_CONFIG_HOME", &base) || !wxFileName(base).IsAbsolute())
        base = wxGetHomeDir() + "/.config";
    return base + "/vokabrix/Vokabrix.ini";
}

wxString windowPlacementFilePath() {
    return wxFileName(settingsFilePath()).GetPath() + "/Fenster.ini";
}

} // namespace vokabrix::app
