#pragma once

// When the items of the main window's menus are enabled.

namespace vokabrix::app {

enum class EnableRule {
    Always,
    Never,
    WhenLoaded, // a card file is open
    NeedsCards, // the card file holds a card
    NeedsRows,  // the grid has a selected row
    NeedsRowsAndCards,
    NeedsRowsCardsClipboard // ... and the card clipboard holds a card
};

struct MenuState {
    bool loaded = false;
    bool cards = false;
    bool rows = false;
    bool clipboard = false;
};

// The rule of a command id; Always for ids without one.
EnableRule enableRuleOf(int id);
bool isEnabled(EnableRule rule, const MenuState& state);

} // namespace vokabrix::app
