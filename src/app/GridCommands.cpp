// "Bearbeiten" and "Karten" commands that work on the selected grid rows.

#include "app/MainWindow.h"

#include <algorithm>
#include <limits>

namespace vokabrix::app {

// Does nothing without a selection. The sizes are compared so that a cut which removed no card
// does not count as a change.
void lern_hauptfenster::onCut(wxCommandEvent&) {
    if (const auto range = selectedRange()) {
        const std::size_t before = kartei_.size();
        kartei_.cutRange(range->first, range->second);
        refreshGrid();
        if (kartei_.size() != before)
            cardsChanged();
    }
}

// Copying leaves the cards as they are, so cardsChanged is not called.
void lern_hauptfenster::onCopy(wxCommandEvent&) {
    if (const auto range = selectedRange()) {
        kartei_.copyRange(range->first, range->second);
        refreshGrid();
    }
}

void lern_hauptfenster::onPaste(wxCommandEvent&) {
    if (const auto range = selectedRange()) {
        const std::size_t before = kartei_.size();
        // Only the first selected row matters here; the end of the range is not used.
        kartei_.paste(range->first);
        refreshGrid();
        if (kartei_.size() != before)
            cardsChanged();
    }
}

void lern_hauptfenster::onEditDelete(wxCommandEvent&) {
    if (const auto range = selectedRange()) {
        const std::size_t before = kartei_.size();
        kartei_.deleteRange(range->first, range->second);
        refreshGrid();
        if (kartei_.size() != before)
            cardsChanged();
    }
}

// Differs from onEditDelete in calling cardsChanged at the start, even without a selection, and
// once more when cards were removed.
void lern_hauptfenster::onCardsDelete(wxCommandEvent&) {
    cardsChanged();
    if (const auto range = selectedRange()) {
        const std::size_t before = kartei_.size();
        kartei_.deleteRange(range->first, range->second);
        refreshGrid();
        if (kartei_.size() != before)
            cardsChanged();
    }
}

void lern_hauptfenster::onAddReversed(wxCommandEvent&) {
    kartei_.addReversed();
    // The reversed copies took the numbers after the old ones.
    const std::int64_t next = 2 * static_cast<std::int64_t>(nextCardNumber_) - 1;
    // With 11 as the next number, cards 1 to 10 get copies 11 to 20, and 2 * 11 - 1 = 21 is next.
    // The sum is done in 64 bits because large numbers would overflow: 2000000000 gives
    // 3999999999, which is clamped to 2147483647.
    nextCardNumber_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        next, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    refreshGrid();
    // Without cards there was nothing to reverse, so the card file does not count as changed.
    if (!kartei_.empty())
        cardsChanged();
}

} // namespace vokabrix::app
