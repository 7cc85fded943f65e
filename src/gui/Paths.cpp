/*
 * Finds data files by trying three folders in order, the last being a start folder that callers
 * can replace.
 */
#include "gui/Paths.h"

#include <wx/filefn.h>
#include <wx/filename.h>

namespace vokabrix::gui {
namespace {
// Filled on the first call, so it holds the working directory of that moment until setStartFolder
// replaces it.
wxString& startFolderValue() {
    static wxString folder = wxGetCwd();
    return folder;
}
} // namespace

const wxString& startFolder() {
    return startFolderValue();
}
void setStartFolder(const wxString& folder) {
    startFolderValue() = folder;
}

wxString dataFile(const wxString& name) {
    const wxString candidates[] = {
        wxString(VOKABRIX_DATA_DIR) + "/" + name,
        wxString(VOKABRIX_SOURCE_DATA_DIR) + "/" + name,
        startFolder() + "/" + name,
    };
    for (const auto& c : candidates)
        if (wxFileName::FileExists(c))
            return c;
    return candidates[0];
}

} // namespace vokabrix::gui
