#pragma once

// The size a static text needs for its label in its own font.

#include <wx/stattext.h>

namespace vokabrix::gui {

// Gives the text the size its label needs, line by line as written, in the
// font it has. The toolkit measures a new text before a font given to it (or
// its parent) takes effect, so a sizer would lay out a larger font into too
// little room and cut the label.
void fitLabelToFont(wxStaticText& text);

} // namespace vokabrix::gui
