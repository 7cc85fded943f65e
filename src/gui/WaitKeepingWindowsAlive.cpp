#include "gui/WaitKeepingWindowsAlive.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include <thread>

namespace vokabrix::gui {

void waitKeepingWindowsAlive(const std::function<void()>& work) {
    wxWindowDisabler disabled;
    wxBusyCursor busy;
    wxGUIEventLoop loop;
    std::thread worker([&] {
        work();
        // Ends the loop from inside it, whenever it gets to run.
        wxTheApp->CallAfter([&loop] { loop.ScheduleExit(); });
    });
    loop.Run();
    worker.join();
}

} // namespace vokabrix::gui
