#include "gui/WaitKeepingWindowsAlive.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include <exception>
#include <thread>

namespace vokabrix::gui {

void waitKeepingWindowsAlive(const std::function<void()>& work) {
    wxWindowDisabler disabled;
    wxBusyCursor busy;
    wxGUIEventLoop loop;
    std::exception_ptr failure;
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
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace vokabrix::gui
