#pragma once

// The browse dialog: front and back of one card side by side, with "<<&<",
// "&OK", "&Bearbeiten" and ">>&>" (the default button). Running it modally
// returns the pressed button's identifier, or wxID_CANCEL for Escape and the
// close box. It is not centred; showCard places it at the screen's corner.

#include "display/LearningDialog.h"
#include "model/Karte.h"

#include <optional>

namespace vokabrix::display {

class durchblaettern : public wxDialog {
public:
    durchblaettern(wxWindow* parent, wxWindowID id, const wxString& title,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
                   long style = kLearningDialogStyle);

    karteanschauen_neu* frontView() const { return frontView_; }
    karteanschauen_neu* backView() const { return backView_; }

    // Moves the dialog to the top-left corner of the screen, sizes it so that
    // each view gets its side's stored size, and shows both sides. Media paths
    // are resolved against folder (empty: the working directory).
    void showCard(const Karte& card, const wxString& folder = wxString());

private:
    void createControls();
    // A window manager places a new dialog where it likes (centred on its
    // parent, so the buttons wander with every card's size): once it has, the
    // dialog's frame goes back to the corner.
    void onMove(wxMoveEvent& event);

    wxPoint corner_;
    std::optional<wxPoint> requested_; // the last position asked for after showing
    wxPoint frameBefore_;              // where the frame stood when it was asked
    bool atCorner_ = false;
    int cornerTries_ = 0;

    karteanschauen_neu* frontView_ = nullptr;
    karteanschauen_neu* backView_ = nullptr;
};

} // namespace vokabrix::display
