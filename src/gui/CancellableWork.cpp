#include "gui/CancellableWork.h"

#include <wx/progdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace vokabrix::gui {

bool runCancellable(wxWindow* parent, const wxString& title, const wxString& message,
                    const std::function<void(const WorkProgress& progress)>& work) {
    constexpr int kSteps = 1000;
    std::atomic<int> step{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    {
        wxProgressDialog dialog(title, message, kSteps, parent,
                                wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME);
        std::thread worker([&] {
            try {
                work([&](double done) {
                    step = std::clamp(static_cast<int>(done * kSteps), 0, kSteps);
                    return !stop.load();
                });
            } catch (...) {
                failure = std::current_exception(); // handed to this thread
            }
            finished = true;
        });
        // Update runs the pending events, a click on "Abbrechen" among them.
        while (!finished) {
            if (!dialog.Update(std::min(step.load(), kSteps - 1)))
                stop = true;
            wxMilliSleep(20);
        }
        worker.join();
        // A click while the work came to its end counts all the same.
        if (!dialog.Update(kSteps - 1) || dialog.WasCancelled())
            stop = true;
    }
    if (failure)
        std::rethrow_exception(failure);
    return !stop;
}

} // namespace vokabrix::gui
