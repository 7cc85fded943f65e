#pragma once

// Answers modal dialogs that code under test opens: each scripted step is given
// the dialog that is modal at that moment, once each time a dialog is shown
// modally. A dialog that comes up when no step is left is cancelled and counted
// in unexpected, so a test cannot hang on it.

#include <wx/dialog.h>
#include <wx/timer.h>

#include <deque>
#include <functional>
#include <vector>

namespace vokabrix::test {

class ModalDriver : public wxEvtHandler {
public:
    using Step = std::function<void(wxDialog&)>;

    ModalDriver();
    ~ModalDriver() override;

    ModalDriver& then(Step step) {
        steps_.push_back(std::move(step));
        return *this;
    }
    // Presses the dialog's button with this id (a direct child of the dialog).
    ModalDriver& press(int buttonId);

    bool finished() const { return steps_.empty(); }

    std::vector<wxString> titles; // of the dialogs answered, in order
    int unexpected = 0;

private:
    void onTimer(wxTimerEvent&);

    wxTimer timer_;
    std::deque<Step> steps_;
    wxDialog* handled_ = nullptr; // answered, and still in that modal run
};

// The modal dialog now shown, if any.
wxDialog* modalDialog();
// Clicks the button with this id among the dialog's direct children.
void pressButton(wxDialog& dialog, int buttonId);
// A key as the toolkit delivers it first: a char hook event that starts at
// target (the focused control) and goes up through its parents.
void sendCharHook(wxWindow& target, int keyCode);

} // namespace vokabrix::test
