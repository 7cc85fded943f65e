#pragma once

class wxTextCtrl;

namespace vokabrix::display {

// Scrolls a multi-line text control so that the line holding position is its
// first visible line, as far as the text reaches. False when the control
// cannot tell where the position lies yet (its text is not laid out).
bool scrollLineToTop(wxTextCtrl* text, long position);

} // namespace vokabrix::display
