#pragma once

// The back learning dialog: one card side in a card view panel and the
// learner's verdict: "&Gewusst", "&Nicht gewusst", "Gew., &Ende",
// "N. Gew., En&de" and "Bearbeiten". No default button. Running it modally
// returns the pressed button's identifier, or wxID_CANCEL for Escape and the
// close box.

#include "display/LearningDialog.h"

#include <cstddef>
#include <vector>

namespace vokabrix::display {

class lerndialog_hinten : public wxDialog {
public:
    lerndialog_hinten(wxWindow* parent, wxWindowID id, const wxString& title,
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
                      long style = kLearningDialogStyle);

    karteanschauen_neu* panel() const { return panel_; }

    // Shows the typed answer in the answer field, the characters at marks
    // (indices into text) black on red.
    void showMarkedAnswer(const wxString& text, const std::vector<std::size_t>& marks);

private:
    void createControls();

    karteanschauen_neu* panel_ = nullptr;
};

} // namespace vokabrix::display
