#pragma once

// The front learning dialog: one card side in a card view panel, with
// "&Umdrehen" (the default button) and "&Bearbeiten". Running it modally returns
// the pressed button's identifier, or wxID_CANCEL for Escape and the close box.

#include "display/LearningDialog.h"

namespace vokabrix::display {

class lerndialog_vorne : public wxDialog {
public:
    lerndialog_vorne(wxWindow* parent, wxWindowID id, const wxString& title,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
                     long style = kLearningDialogStyle);

    karteanschauen_neu* panel() const { return panel_; }

private:
    void createControls();

    karteanschauen_neu* panel_ = nullptr;
};

} // namespace vokabrix::display
