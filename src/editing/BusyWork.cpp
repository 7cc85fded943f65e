/*
 * Starts the work on its own thread, then handles pending events about every 20 ms until it has
 * finished, so the windows can repaint while their input is disabled.
 */
#include "editing/BusyWork.h"

#include <wx/app.h>
#include <wx/busyinfo.h>
#include <wx/utils.h>

#include <chrono>
#include <future>

namespace vokabrix::editing {

void runWhileBusy(wxWindow* parent, const wxString& message, const std::function<void()>& work) {
    std::future<void> done = std::async(std::launch::async, work);
    wxBusyCursor cursor;
    wxWindowDisabler disabler;
    wxBusyInfo info(wxBusyInfoFlags().Parent(parent).Text(message));
    while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        wxTheApp->Yield(true);
    // Rethrows in the caller an exception that the work threw.
    done.get();
}

} // namespace vokabrix::editing
