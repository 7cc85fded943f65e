/*
 * Looks for the guide at its installed path, then its build path; if neither exists, the installed
 * path is returned.
 */
#include "app/HelpDocument.h"

#include "gui/Paths.h"

#include <wx/filename.h>

namespace vokabrix::app {

wxString helpDocumentPath() {
    const wxString installed = gui::dataFile("doc.pdf");
    if (wxFileName::FileExists(installed))
        return installed;
    const wxString built = wxString::FromUTF8(VOKABRIX_BUILT_DOC);
    return wxFileName::FileExists(built) ? built : installed;
}

} // namespace vokabrix::app
