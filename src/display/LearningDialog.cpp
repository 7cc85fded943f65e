#include "display/LearningDialog.h"

#include "display/karteanschauen_neu.h"

#include <wx/button.h>
#include <wx/textctrl.h>

#include <vector>

namespace vokabrix::display {
namespace {

bool isEnter(const wxKeyEvent& event) {
    return (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) &&
           event.GetModifiers() == wxMOD_NONE;
}

// Controls for which Enter means something else than the default button.
bool keepsEnter(const wxWindow* focus) {
    if (const auto* text = dynamic_cast<const wxTextCtrl*>(focus))
        return text->IsMultiLine() && text->IsEditable();
    return dynamic_cast<const wxAnyButton*>(focus) != nullptr;
}

// Presses the button as a click does, at once.
bool press(wxButton* button) {
    if (!button || !button->IsEnabled() || !button->IsShown())
        return false;
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    return true;
}

bool pressDefaultButton(wxDialog& dialog) {
    return press(dynamic_cast<wxButton*>(dialog.GetDefaultItem()));
}

// The control whose label marks the letter of the key with "&", when exactly
// one shown and enabled control does.
wxControl* mnemonicTarget(wxWindow& top, wxChar key) {
    wxControl* found = nullptr;
    int count = 0;
    std::vector<wxWindow*> pending{&top};
    while (!pending.empty()) {
        wxWindow* window = pending.back();
        pending.pop_back();
        if (!window->IsShown() || !window->IsEnabled())
            continue;
        if (auto* control = dynamic_cast<wxControl*>(window); control && control != &top) {
            wxString plain;
            const int at = wxControl::FindAccelIndex(control->GetLabel(), &plain);
            if (at >= 0 && wxToupper(plain[at]) == wxToupper(key)) {
                found = control;
                ++count;
            }
        }
        for (wxWindow* child : window->GetChildren())
            if (!child->IsTopLevel())
                pending.push_back(child);
    }
    return count == 1 ? found : nullptr;
}

// Alt with a button's marked letter presses that button at once. The toolkit
// would first show the button held down for a quarter of a second, and the
// next dialog of a learning turn would only come after it.
bool pressMnemonicButton(wxDialog& dialog, const wxKeyEvent& event) {
    if (event.GetModifiers() != wxMOD_ALT)
        return false;
    const wxChar key = event.GetUnicodeKey();
    if (key == WXK_NONE || !wxIsalnum(key))
        return false;
    return press(dynamic_cast<wxButton*>(mnemonicTarget(dialog, key)));
}

} // namespace

void handleDialogKeys(wxDialog& dialog) {
    const auto onKey = [&dialog](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE) {
            if (dialog.IsModal())
                dialog.EndModal(wxID_CANCEL);
            else
                dialog.Close();
            return;
        }
        if (pressMnemonicButton(dialog, event))
            return;
        if (isEnter(event)) {
            auto* focus = dynamic_cast<wxWindow*>(event.GetEventObject());
            if (!keepsEnter(focus ? focus : wxWindow::FindFocus()) && pressDefaultButton(dialog))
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
