#pragma once

// The browse dialog: front and back of one card side by side, with "<<&<",
// "&OK", "&Bearbeiten" and ">>&>" (the default button). Running it modally
// returns the pressed button's identifier, or wxID_CANCEL for Escape and the
// close box. It is not centred; showCard places it at the screen's corner.

#include "display/LearningDialog.h"
#include "model/Karte.h"

namespace vokabrix::display {

class durchblaettern : public wxDialog {
public:
    durchblaettern(wxWindow* parent, wxWindowID id, const wxString& title,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
                   long style = kLearningDialogStyle);

    karteanschauen_neu* frontView() const { return frontView_; }
    karteanschauen_neu* backView() const { return backView_; }

    // Moves the dialog to (0, 0), sizes it so that each view gets its side's
    // stored size, and shows both sides. Media paths are resolved against folder
    // (empty: the working directory).
    void showCard(const Karte& card, const wxString& folder = wxString());

private:
    void createControls();

    karteanschauen_neu* frontView_ = nullptr;
    karteanschauen_neu* backView_ = nullptr;
};

} // namespace vokabrix::display
