#include "display/LearningDialog.h"

#include "display/karteanschauen_neu.h"

#include <algorithm>

namespace vokabrix::display {
namespace {

// A layout size from a card file, kept to what a window can be.
int extent(std::int32_t value) {
    return std::clamp<std::int32_t>(value, 0, 30000);
}

} // namespace

void closeOnEscape(wxDialog& dialog) {
    // The dialog sees every key before the focused control does.
    dialog.Bind(wxEVT_CHAR_HOOK, [&dialog](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE) {
            if (dialog.IsModal())
                dialog.EndModal(wxID_CANCEL);
            else
                dialog.Close();
            return;
        }
        event.Skip();
    });
    dialog.SetEscapeId(wxID_CANCEL);
}

void fitDialogToPanel(wxDialog& dialog, karteanschauen_neu& panel, const SeitenLayout& layout,
                      DialogPlacement placement, const wxPoint& position) {
    dialog.SetSize(1000, 1000);
    dialog.SetMinSize(wxSize(10, 10));
    dialog.Layout();
    const wxSize outer = dialog.GetSize();
    const wxSize inner = panel.GetSize();
    const wxSize size(extent(layout.weite) + outer.x - inner.x,
                      extent(layout.hoehe) + outer.y - inner.y);
    switch (placement) {
    case DialogPlacement::keepPosition:
        dialog.SetSize(size);
        break;
    case DialogPlacement::centreOnParent:
        dialog.SetSize(size);
        dialog.Centre(wxBOTH);
        break;
    case DialogPlacement::moveToPosition:
        dialog.SetSize(position.x, position.y, size.x, size.y);
        break;
    }
    dialog.SetMinSize(wxSize(10, 10));
    dialog.Layout();
}

SeitenLayout layoutWithPosition(const wxDialog& dialog, const karteanschauen_neu& panel) {
    SeitenLayout layout = panel.currentLayout();
    const wxPoint at = dialog.GetPosition();
    layout.posX = at.x;
    layout.posY = at.y;
    return layout;
}

} // namespace vokabrix::display
