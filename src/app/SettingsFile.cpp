/*
 * Locates the settings files and converts a wxFileConfig to and from bytes, so that the disk is
 * reached through the shared file functions and not by wxFileConfig itself. Both directions report
 * failure by their return value.
 */
#include "app/SettingsFile.h"

#include "common/AtomicFile.h"
#include "common/MediaFile.h"
#include "gui/Encoding.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/utils.h>

namespace vokabrix::app {

wxString settingsFilePath() {
    wxString base;
    // A relative value is treated like a missing one.
    if (!wxGetEnv("XDG_CONFIG_HOME", &base) || !wxFileName(base).IsAbsolute())
        base = wxGetHomeDir() + "/.config";
    return base + "/vokabrix/Vokabrix.ini";
}

wxString windowPlacementFilePath() {
    return wxFileName(settingsFilePath()).GetPath() + "/Fenster.ini";
}

bool writeConfigFile(const wxString& file, wxFileConfig& config) {
    wxMemoryOutputStream out;
    if (!config.Save(out))
        return false;
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    const wxString folder = wxFileName(file).GetPath();
    // Missing parent folders are created as well, with access for the owner only.
    if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL))
        return false;
    return writeFileAtomically(gui::pathFromWx(file), bytes);
}

std::unique_ptr<wxFileConfig> readConfigFile(const wxString& file) {
    std::string bytes;
    if (!readMediaFile(gui::pathFromWx(file), FileKind::Text, bytes))
        return nullptr;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    auto config = std::make_unique<wxFileConfig>(stream);
    // Expansion happens when a value is read, so switching it off after parsing is early enough.
    config->SetExpandEnvVars(false);
    return config;
}

} // namespace vokabrix::app
