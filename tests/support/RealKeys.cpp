/*
 * Sends input through the xdotool program and then runs the event loop until the toolkit shows the
 * effect, since a key comes back through the X server as an event. The calls build on each other:
 * activate() the window, focusInside() the control, then press keys.
 */
#include "support/RealKeys.h"

#include "common/ProcessRunner.h"
#include "support/GuiTestSupport.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/toplevel.h>

#include <cstdlib>

namespace vokabrix::test {
namespace {

void xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ProcessOptions options;
    options.timeout = std::chrono::seconds(20);
    // The result is dropped; a failed command shows up as a wait that times out in the caller.
    PosixProcessRunner().run(args, options);
}

} // namespace

bool realKeysAvailable() {
    return std::getenv("VOKABRIX_REAL_KEYS") != nullptr;
}

bool activate(wxTopLevelWindow& window) {
    if (!waitFor([&] { return window.IsShownOnScreen(); }))
        return false;
    // Asked for only after the window is on screen, as a widget has no GdkWindow before it is
    // realized.
    GdkWindow* gdkWindow = gtk_widget_get_window(window.GetHandle());
    if (!gdkWindow)
        return false;
    const std::string id = std::to_string(GDK_WINDOW_XID(gdkWindow));
    // The window manager may refuse an activation while the window settles.
    for (int i = 0; i < 5; ++i) {
        xdotool({"windowactivate", "--sync", id});
        if (waitFor([&] { return window.IsActive(); }, std::chrono::seconds(2)))
            return true;
    }
    return false;
}

bool focusInside(wxWindow& target) {
    target.SetFocus();
    return waitFor([&] { return target.IsDescendant(wxWindow::FindFocus()); },
                   std::chrono::seconds(5));
}

void pressKey(const std::string& key) {
    xdotool({"key", "--clearmodifiers", key});
}

// Presses at least once, even if done already holds. An effect that takes over five seconds gets
// the key again, so use keys that may be repeated.
bool pressKeyUntil(const std::string& key, const std::function<bool()>& done, int tries) {
    for (int i = 0; i < tries; ++i) {
        pressKey(key);
        if (waitFor(done, std::chrono::seconds(5)))
            return true;
    }
    return false;
}

} // namespace vokabrix::test
