#pragma once

// Which parts of the card entry form are shown. Set to the defaults at start,
// changed only through the "Karte eingeben:" menu, never stored.

namespace vokabrix::app {

struct CardEntryOptions {
    bool mitBild = true;
    bool mitText = true;
    bool mitTabelle = false;
    bool mitSound = true;
};

// The options of this run.
CardEntryOptions& cardEntryOptions();

} // namespace vokabrix::app
