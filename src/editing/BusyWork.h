#pragma once

// Runs slow work (outside programs) on a worker thread while the windows show
// that they are busy and take no input, but still repaint.

#include <wx/string.h>

#include <functional>

class wxWindow;

namespace vokabrix::editing {

void runWhileBusy(wxWindow* parent, const wxString& message, const std::function<void()>& work);

} // namespace vokabrix::editing
