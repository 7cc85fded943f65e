#pragma once

#include <wx/string.h>

namespace vokabrix::gui {

// The working directory at start-up.
const wxString& startFolder();
void setStartFolder(const wxString& folder);

// A file shipped with the program ("wizard.png", "doc.pdf", menu pictures):
// looked up in the installed data folder, then the source tree's data folder,
// then startFolder. Returns the first that exists, else the data folder path.
wxString dataFile(const wxString& name);

} // namespace vokabrix::gui
