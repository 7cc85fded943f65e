#include "display/LearningDialog.h"

#include "display/karteanschauen_neu.h"

#include <vector>

namespace vokabrix::display {

void closeOnEscape(wxDialog& dialog) {
    const auto onKey = [&dialog](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE) {
            if (dialog.IsModal())
                dialog.EndModal(wxID_CANCEL);
            else
                dialog.Close();
            return;
        }
        event.Skip();
    };
    // The key goes up from the focused control before the control sees it; a
    // card view panel keeps its events to itself, so it is caught there as well.
    dialog.Bind(wxEVT_CHAR_HOOK, onKey);
    std::vector<wxWindow*> pending(dialog.GetChildren().begin(), dialog.GetChildren().end());
    while (!pending.empty()) {
        wxWindow* window = pending.back();
        pending.pop_back();
        if (window->GetExtraStyle() & wxWS_EX_BLOCK_EVENTS)
            window->Bind(wxEVT_CHAR_HOOK, onKey);
        for (wxWindow* child : window->GetChildren())
            pending.push_back(child);
    }
    dialog.SetEscapeId(wxID_CANCEL);
}

void fitDialogToPanel(wxDialog& dialog, karteanschauen_neu& panel, const SeitenLayout& layout,
                      DialogPlacement placement, const wxPoint& position) {
    dialog.SetSize(1000, 1000);
    dialog.SetMinSize(wxSize(10, 10));
    dialog.Layout();
    const wxSize outer = dialog.GetSize();
    const wxSize inner = panel.GetSize();
    const wxSize size(windowExtent(layout.weite) + outer.x - inner.x,
                      windowExtent(layout.hoehe) + outer.y - inner.y);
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
