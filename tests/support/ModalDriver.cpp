/*
 * Answers dialogs from a 10 ms timer, whose events still arrive in the nested event loop of
 * ShowModal. Each modal run takes one step from the queue, and handled_ keeps a dialog that stays
 * open from taking another. Steps must be queued before the call that opens the dialog, because
 * that call returns only after the dialog has ended.
 */
#include "support/ModalDriver.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/toplevel.h>

namespace vokabrix::test {

wxDialog* modalDialog() {
    // A destroyed dialog can stay in this list until the toolkit deletes it, hence the look at
    // wxPendingDelete.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window);
            dialog && dialog->IsModal() && !wxPendingDelete.Member(dialog))
            return dialog;
    return nullptr;
}

void pressButton(wxDialog& dialog, int buttonId) {
    for (wxWindow* child : dialog.GetChildren()) {
        auto* button = dynamic_cast<wxButton*>(child);
        if (!button || button->GetId() != buttonId)
            continue;
        wxCommandEvent click(wxEVT_BUTTON, buttonId);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        return;
    }
    ADD_FAILURE_AT(__FILE__, __LINE__);
}

void sendCharHook(wxWindow& target, int keyCode) {
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = keyCode;
    key.SetEventObject(&target);
    key.ResumePropagation(wxEVENT_PROPAGATE_MAX);
    target.GetEventHandler()->ProcessEvent(key);
}

ModalDriver::ModalDriver() : timer_(this) {
    Bind(wxEVT_TIMER, &ModalDriver::onTimer, this);
    timer_.Start(10);
}

ModalDriver::~ModalDriver() {
    timer_.Stop();
}

ModalDriver& ModalDriver::press(int buttonId) {
    return then([buttonId](wxDialog& dialog) { pressButton(dialog, buttonId); });
}

void ModalDriver::onTimer(wxTimerEvent&) {
    wxDialog* dialog = modalDialog();
    if (!dialog || dialog == handled_)
        return;
    titles.push_back(dialog->GetTitle());
    if (steps_.empty()) {
        ++unexpected;
        dialog->EndModal(wxID_CANCEL);
    } else {
        // The step leaves the queue and the dialog is marked before the step runs. If the step
        // runs the event loop, a further tick finds the dialog handled and does not spend the next
        // step on it.
        Step step = std::move(steps_.front());
        steps_.pop_front();
        handled_ = dialog;
        step(*dialog);
    }
    // A step that ended the dialog's modal run lets the next run be answered,
    // also of the same dialog.
    if (!dialog->IsModal())
        handled_ = nullptr;
}

} // namespace vokabrix::test
