#pragma once

// What the dialogs that show cards share: Escape closes them as cancelled and
// Enter presses their default button wherever the keyboard focus is (Alt with a
// marked letter the button of that letter), and the
// learning dialogs are sized so that their card view panel gets the stored
// size of the card side.

#include "model/Records.h"

#include <wx/dialog.h>

namespace vokabrix::display {

class karteanschauen_neu;

// Escape ends the modal dialog with wxID_CANCEL, also when the focus lies in a
// child (text view, table, answer field) that would take the key for itself.
// Enter presses the default button in the same way, except where it has a
// meaning of its own: a focused button presses itself, and an editable
// multi-line text (the answer field) takes the line break. Alt with the marked
// letter of a button's label presses that button at once (when no other
// control marks the same letter).
void handleDialogKeys(wxDialog& dialog);

// Style of the learning and browse dialogs.
inline constexpr long kLearningDialogStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER;

enum class DialogPlacement {
    keepPosition,   // resize only
    centreOnParent, // resize, then centre on the parent
    moveToPosition, // move to the given point in the same step
};

// Sizes the dialog after its panel has been filled, so that the panel gets
// layout.weite x layout.hoehe: lays it out at 1000 x 1000, measures what the
// dialog adds around the panel, then resizes and places it.
void fitDialogToPanel(wxDialog& dialog, karteanschauen_neu& panel, const SeitenLayout& layout,
                      DialogPlacement placement, const wxPoint& position = wxPoint(0, 0));

// The panel's layout with the dialog's top-left position as posX/posY.
SeitenLayout layoutWithPosition(const wxDialog& dialog, const karteanschauen_neu& panel);

} // namespace vokabrix::display
