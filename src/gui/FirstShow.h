#pragma once

// The first showing of a top-level window under a window manager.

#include <wx/toplevel.h>

namespace vokabrix::gui {

// Makes the window's own size the toolkit's first allocation; call after the
// last size change and before the first Show. Under a window manager that
// reports frame extents, the toolkit realizes the window hidden with a 2 x 1
// placeholder allocation and shows it once the extents are known. If the X
// server has not applied the real size by then, GTK lays the menu bar out into
// the placeholder ("gtk_distribute_natural_allocation: assertion
// 'extra_space >= 0' failed"), the controls get negative heights and the
// window is centred as if it were that small. Created at its real size, the
// window is laid out once, at that size.
void allocateBeforeFirstShow(wxTopLevelWindow& window);

} // namespace vokabrix::gui
