/*
 * Runs the work on its own thread while the calling thread turns a nested event loop for the
 * progress window. Progress flows through an atomic step that a timer copies to the gauge; the
 * stop flag flows back as the result of each progress call. When the work ends, the worker queues
 * the loop's exit, and the caller's thread then joins it and passes on a failure or the result.
 */
#include "gui/CancellableWork.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace vokabrix::gui {

ProgressWindow::ProgressWindow(wxWindow* parent, const wxString& title, const wxString& message)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU) {
    const auto item = wxSizerFlags().Border(wxALL, 10);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_STATIC, message), item);
    gauge_ = new wxGauge(this, wxID_ANY, kSteps, wxDefaultPosition, wxSize(360, -1));
    top->Add(gauge_, wxSizerFlags(item).Expand());
    cancel_ = new wxButton(this, wxID_CANCEL, "&Abbrechen");
    top->Add(cancel_, wxSizerFlags(item).Right());
    SetSizerAndFit(top);
    CentreOnParent();
    // The button, Escape (which clicks it) and the close box stop the work;
    // the window closes when the work has ended.
    cancel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { stop(); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        stop();
        if (event.CanVeto())
            event.Veto();
    });
}

void ProgressWindow::showStep(int step) {
    gauge_->SetValue(std::clamp(step, 0, kSteps));
}

// Only asks for the end: the work goes on until its next progress call returns false. The flag is
// not reset, and the disabled button shows that the click was taken.
void ProgressWindow::stop() {
    stopped_ = true;
    cancel_->Disable();
}

bool runCancellable(wxWindow* parent, const wxString& title, const wxString& message,
                    const std::function<void(const WorkProgress& progress)>& work) {
    std::atomic<int> step{0};
    std::exception_ptr failure;
    ProgressWindow window(parent, title, message);
    {
        wxWindowDisabler others(&window);
        wxBusyCursor busy;
        window.Show();
        wxGUIEventLoop loop;
        wxTimer timer;
        // The gauge is touched only here, on the window's own thread; the worker just writes step.
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { window.showStep(step); });
        timer.Start(50);
        std::thread worker([&] {
            try {
                // A stop counts from the click on: the work asks the window.
                work([&](double done) {
                    // Clamped before the cast, so 0.25 gives step 250 and 1.7 gives 1000.
                    step = static_cast<int>(std::clamp(done, 0.0, 1.0) * ProgressWindow::kSteps);
                    return !window.stopped();
                });
            } catch (...) {
                // An exception leaving the thread's function would end the program. The other
                // thread reads failure only after join.
                failure = std::current_exception(); // handed to this thread
            }
            // Ends the loop from inside it, whenever it gets to run.
            wxTheApp->CallAfter([&loop] { loop.ScheduleExit(); });
        });
        loop.Run();
        worker.join();
        timer.Stop();
        window.Hide();
    }
    if (failure)
        std::rethrow_exception(failure);
    return !window.stopped();
}

} // namespace vokabrix::gui
