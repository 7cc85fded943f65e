#include "gui/WaitKeepingWindowsAlive.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <exception>
#include <thread>

namespace vokabrix::gui {

void waitKeepingWindowsAlive(const std::function<void()>& work) {
    // Disabling the windows takes the keyboard focus from them: it goes back
    // where it was, so that the keys work on as before.
    const wxWeakRef<wxWindow> focus = wxWindow::FindFocus();
    std::exception_ptr failure;
    {
        wxWindowDisabler disabled;
        wxBusyCursor busy;
        wxGUIEventLoop loop;
        std::thread worker([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception(); // handed to the waiting thread
            }
            // Ends the loop from inside it, whenever it gets to run.
            wxTheApp->CallAfter([&loop] { loop.ScheduleExit(); });
        });
        loop.Run();
        worker.join();
    }
    if (focus && focus->IsShownOnScreen())
        focus->SetFocus();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace vokabrix::gui
