#pragma once

#include <wx/string.h>

namespace vokabrix::app {

// The user guide "doc.pdf": from the program's data folder, else from the build
// tree when the program runs uninstalled.
wxString helpDocumentPath();

} // namespace vokabrix::app
