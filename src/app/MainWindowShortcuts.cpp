// Keyboard shortcuts of the main window. The menu labels carry no
// accelerators; the shortcuts live in accelerator tables with ids of their
// own, so that each one can obey its command's enable rule before it runs.

#include "app/MainWindow.h"
#include "app/MenuRules.h"

#include "statistics/UebersichtPanel.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/grid.h>

namespace vokabrix::app {
namespace {

struct Shortcut {
    int flags;
    int key;
    int shortcutId;
    int command;
};

// Anywhere in the window.
constexpr Shortcut kWindowShortcuts[] = {
    {wxACCEL_CTRL, 'S', ids::kShortcutSave, ids::kSave},
    {wxACCEL_CTRL, 'O', ids::kShortcutOpen, ids::kOpen},
    {wxACCEL_CTRL, 'Q', ids::kShortcutExit, ids::kExit},
    {wxACCEL_NORMAL, WXK_F1, ids::kShortcutHelp, ids::kHelp},
};

// In the card grid only: elsewhere the keys keep their meaning in text fields.
constexpr Shortcut kGridShortcuts[] = {
    {wxACCEL_CTRL, 'X', ids::kShortcutCut, ids::kCut},
    {wxACCEL_CTRL, 'C', ids::kShortcutCopy, ids::kCopy},
    {wxACCEL_CTRL, 'V', ids::kShortcutPaste, ids::kPaste},
    {wxACCEL_NORMAL, WXK_DELETE, ids::kShortcutDelete, ids::kCardsDelete},
};

template <std::size_t N> wxAcceleratorTable tableOf(const Shortcut (&shortcuts)[N]) {
    wxAcceleratorEntry entries[N];
    for (std::size_t i = 0; i < N; ++i)
        entries[i].Set(shortcuts[i].flags, shortcuts[i].key, shortcuts[i].shortcutId);
    return wxAcceleratorTable(static_cast<int>(N), entries);
}

int commandOfShortcut(int shortcutId) {
    for (const Shortcut& s : kWindowShortcuts)
        if (s.shortcutId == shortcutId)
            return s.command;
    for (const Shortcut& s : kGridShortcuts)
        if (s.shortcutId == shortcutId)
            return s.command;
    return wxID_NONE;
}

} // namespace

void lern_hauptfenster::createShortcuts() {
    SetAcceleratorTable(tableOf(kWindowShortcuts));
    grid_->SetAcceleratorTable(tableOf(kGridShortcuts));
    Bind(wxEVT_MENU, &lern_hauptfenster::onShortcut, this, ids::kShortcutFirst, ids::kShortcutLast);
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        event.Skip();
        if (!event.GetActive())
            return;
        // The toolkit restores the focus of the window first.
        CallAfter([this] {
            wxWindow* focus = FindFocus();
            if (!focus || !IsDescendant(focus) || !focus->IsShownOnScreen())
                focusHome();
        });
    });
}

void lern_hauptfenster::focusHome() {
    if (mainPanel_->IsShown())
        grid_->SetFocus();
    else if (newButton_ && newButton_->IsShownOnScreen())
        newButton_->SetFocus();
    else
        overviewPanel_->SetFocus();
}

bool lern_hauptfenster::commandEnabled(int id) const {
    const EnableRule rule = enableRuleOf(id);
    MenuState state;
    state.loaded = loaded_;
    state.cards = !kartei_.empty();
    if (rule == EnableRule::NeedsRows || rule == EnableRule::NeedsRowsAndCards ||
        rule == EnableRule::NeedsRowsCardsClipboard)
        state.rows = hasSelectedRows();
    state.clipboard = !kartei_.clipboard().empty();
    return isEnabled(rule, state);
}

void lern_hauptfenster::onShortcut(wxCommandEvent& event) {
    const int command = commandOfShortcut(event.GetId());
    if (command == wxID_NONE || !commandEnabled(command))
        return;
    wxCommandEvent run(wxEVT_MENU, command);
    run.SetEventObject(this);
    ProcessWindowEvent(run);
}

} // namespace vokabrix::app
