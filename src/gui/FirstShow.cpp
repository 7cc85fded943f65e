/*
 * Records the window's current size as its GTK widget's allocation, leaving windows without a
 * widget, already shown or already realized untouched.
 */
#include "gui/FirstShow.h"

#include <gtk/gtk.h>

namespace vokabrix::gui {

void allocateBeforeFirstShow(wxTopLevelWindow& window) {
    GtkWidget* widget = window.GetHandle();
    if (!widget || window.IsShown() || gtk_widget_get_realized(widget))
        return;
    const wxSize size = window.GetSize();
    GtkAllocation allocation{0, 0, size.x, size.y};
    gtk_widget_set_allocation(widget, &allocation);
}

} // namespace vokabrix::gui
