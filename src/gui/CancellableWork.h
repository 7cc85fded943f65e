#pragma once

// Long work on a worker thread behind a progress dialog that keeps the windows
// alive and lets the learner stop it.

#include <wx/string.h>

#include <functional>

class wxWindow;

namespace vokabrix::gui {

// Tells the work how far it has come (0 to 1); false once the learner stopped it.
using WorkProgress = std::function<bool(double done)>;

// Runs work on a worker thread while a modal progress dialog with "Abbrechen"
// is shown. False when the learner stopped it at any moment before the dialog
// closed, also when the work ran to its end meanwhile: the caller then takes
// back what the work made. What the work throws is thrown here.
bool runCancellable(wxWindow* parent, const wxString& title, const wxString& message,
                    const std::function<void(const WorkProgress& progress)>& work);

} // namespace vokabrix::gui
