#pragma once

// Runs packing or unpacking on a worker thread while a progress dialog keeps
// the windows alive; the user may stop it there.

#include "export/ZipArchive.h"

#include <wx/string.h>

#include <functional>

class wxWindow;

namespace vokabrix::exporting {

// Runs work on a worker thread and returns its result once it has ended.
ZipResult runWithProgress(wxWindow* parent, const wxString& title, const wxString& message,
                          const std::function<ZipResult(const ZipProgress&)>& work);

} // namespace vokabrix::exporting
