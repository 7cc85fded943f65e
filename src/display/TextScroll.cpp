#include "display/TextScroll.h"

#include <wx/textctrl.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

namespace vokabrix::display {
namespace {

#ifdef __WXGTK__
// The toolkit only scrolls a position just into view, and on GTK only once
// the new text is laid out. The scrolled window's adjustment can be set
// directly; GTK is loaded with the toolkit, so its functions are looked up
// there rather than built against its headers.
struct GtkScrolling {
    using GetType = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    using GetAdjustment = void* (*)(void*);
    using GetValue = double (*)(void*);
    using SetValue = void (*)(void*, double);

    GetType scrolledWindowType = nullptr;
    IsA isA = nullptr;
    GetAdjustment vadjustment = nullptr;
    GetValue value = nullptr;
    SetValue setValue = nullptr;

    GtkScrolling() {
        scrolledWindowType =
            reinterpret_cast<GetType>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_type"));
        isA = reinterpret_cast<IsA>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
        vadjustment = reinterpret_cast<GetAdjustment>(
            dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_vadjustment"));
        value = reinterpret_cast<GetValue>(dlsym(RTLD_DEFAULT, "gtk_adjustment_get_value"));
        setValue = reinterpret_cast<SetValue>(dlsym(RTLD_DEFAULT, "gtk_adjustment_set_value"));
    }
    bool usable() const { return scrolledWindowType && isA && vadjustment && value && setValue; }

    bool scrollBy(void* widget, int pixels) const {
        if (!usable() || !widget || !isA(widget, scrolledWindowType()))
            return false;
        void* adjustment = vadjustment(widget);
        if (!adjustment)
            return false;
        setValue(adjustment, value(adjustment) + pixels);
        return true;
    }
};
#endif

} // namespace

bool scrollLineToTop(wxTextCtrl* text, long position) {
    // Where the line is now, relative to the visible area.
    const wxPoint at = text->PositionToCoords(position);
    if (at == wxDefaultPosition)
        return false;
#ifdef __WXGTK__
    static const GtkScrolling gtk;
    if (gtk.scrollBy(text->GetHandle(), at.y))
        return true;
#endif
    text->ShowPosition(text->GetLastPosition());
    text->ShowPosition(position);
    return true;
}

} // namespace vokabrix::display
