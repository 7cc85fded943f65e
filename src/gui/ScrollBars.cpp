/*
 * Switches off GTK overlay scrolling, but only when the window's native widget is a
 * GtkScrolledWindow.
 */
#include "gui/ScrollBars.h"

#include <gtk/gtk.h>

namespace vokabrix::gui {

void keepScrollBarsVisible(wxWindow& scrolled) {
    GtkWidget* widget = scrolled.GetHandle();
    if (widget && GTK_IS_SCROLLED_WINDOW(widget))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(widget), FALSE);
}

} // namespace vokabrix::gui
