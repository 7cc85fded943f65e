#pragma once

// Long work on a worker thread while a progress dialog keeps the windows
// alive; the user may stop it there.

#include <wx/string.h>

#include <functional>

class wxWindow;

namespace vokabrix::gui {

// What the work calls now and then with the part done (0 to 1); false once
// the user stopped it, and the work then ends as soon as it can.
using ProgressReport = std::function<bool(double done)>;

// Runs work on a worker thread under an application-modal progress dialog
// with a stop button, and returns once the work has ended.
void runWithProgress(wxWindow* parent, const wxString& title, const wxString& message,
                     const std::function<void(const ProgressReport&)>& work);

} // namespace vokabrix::gui
