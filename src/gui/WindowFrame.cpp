/*
 * Works out a top-level window's outer rectangle from the frame widths that the window manager
 * publishes on the X11 window, added to the GDK window's origin and size. Without a visible X11
 * window or a complete property there is no result.
 */
#include "gui/WindowFrame.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/toplevel.h>

namespace vokabrix::gui {
namespace {

// left, right, top, bottom as the window manager announces them; zeros
// without a frame.
bool frameExtents(GdkWindow* window, long extents[4]) {
    if (!GDK_IS_X11_WINDOW(window))
        return false;
    Display* display = GDK_WINDOW_XDISPLAY(window);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // True looks the atom up without creating it; None means the X server does not know the name,
    // so there is nothing to read.
    const Atom name = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
    if (name == None ||
        XGetWindowProperty(display, GDK_WINDOW_XID(window), name, 0, 4, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) != Success)
        return false;
    const bool ok = data && type == XA_CARDINAL && format == 32 && count == 4;
    // Xlib hands out format 32 items as longs, even where a long has 64 bits.
    if (ok)
        for (int i = 0; i < 4; ++i)
            extents[i] = reinterpret_cast<long*>(data)[i];
    if (data)
        XFree(data);
    return ok;
}

} // namespace

std::optional<wxRect> frameOnScreen(const wxTopLevelWindow& window) {
    GtkWidget* widget = window.GetHandle();
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!gdkWindow || !gdk_window_is_visible(gdkWindow))
        return std::nullopt;
    long extents[4] = {0, 0, 0, 0};
    if (!frameExtents(gdkWindow, extents))
        return std::nullopt;
    int x = 0, y = 0;
    gdk_window_get_origin(gdkWindow, &x, &y);
    const int width = gdk_window_get_width(gdkWindow), height = gdk_window_get_height(gdkWindow);
    // Extents 2, 2, 30, 2 around an 800x600 window at (100, 100) give 804x632 at (98, 70).
    return wxRect(x - extents[0], y - extents[2], width + extents[0] + extents[1],
                  height + extents[2] + extents[3]);
}

} // namespace vokabrix::gui
