#pragma once

// Long work on a worker thread behind a small progress window that keeps the
// other windows alive (repainting, timers) but closed to input, and lets the
// learner stop the work.

#include <wx/dialog.h>
#include <wx/string.h>

#include <atomic>
#include <functional>

class wxButton;
class wxGauge;

namespace vokabrix::gui {

// Tells the work how far it has come (0 to 1); false once the learner stopped it.
using WorkProgress = std::function<bool(double done)>;

// Runs work on a worker thread while a progress window with "Abbrechen" is
// shown. False when the learner stopped it (the button, Escape or the close
// box) at any moment before the window closed, also when the work ran to its
// end meanwhile: the caller then takes back what the work made. What the work
// throws is thrown here.
bool runCancellable(wxWindow* parent, const wxString& title, const wxString& message,
                    const std::function<void(const WorkProgress& progress)>& work);

// The window runCancellable shows.
class ProgressWindow : public wxDialog {
public:
    static constexpr int kSteps = 1000;

    ProgressWindow(wxWindow* parent, const wxString& title, const wxString& message);

    void showStep(int step);
    bool stopped() const { return stopped_; }
    wxGauge* gauge() const { return gauge_; }
    wxButton* cancelButton() const { return cancel_; }

private:
    void stop();

    wxGauge* gauge_ = nullptr;
    wxButton* cancel_ = nullptr;
    std::atomic<bool> stopped_{false}; // set here, read by the work's thread too
};

} // namespace vokabrix::gui
