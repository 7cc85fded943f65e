/*
 * Runs the work on a thread while the caller's thread polls the dialog about every 20 ms. Three
 * atomics connect them: step and finished come from the worker, stop goes to it.
 */
#include "gui/ProgressWork.h"

#include <wx/progdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace vokabrix::gui {

void runWithProgress(wxWindow* parent, const wxString& title, const wxString& message,
                     const std::function<void(const ProgressReport&)>& work) {
    constexpr int kSteps = 1000;
    std::atomic<int> step{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        work([&](double done) {
            step = std::clamp(static_cast<int>(done * kSteps), 0, kSteps);
            return !stop.load();
        });
        finished = true;
    });
    {
        wxProgressDialog dialog(title, message, kSteps, parent,
                                wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME);
        // The bar is held at 999 of 1000, since without wxPD_AUTO_HIDE a dialog at its maximum
        // waits for the user to close it.
        while (!finished) {
            // Update runs the pending events; it is false once the user stopped.
            if (!dialog.Update(std::min(step.load(), kSteps - 1)))
                stop = true;
            wxMilliSleep(20);
        }
    }
    worker.join();
}

} // namespace vokabrix::gui
