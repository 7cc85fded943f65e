#pragma once

// The time method's order and choice of the next card.

#include "common/Clock.h"
#include "learning/Random.h"
#include "model/Karte.h"
#include "model/Kartei.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace vokabrix {

// A card is available when it is new or due strictly before now.
bool isAvailable(const Karte& card, Millis now);

// True when a comes before b in the time method's order at the instant now:
// new cards by number; a new card before a card due after now; a card due at or
// before now before a new card; among cards whose last answers agree (both known
// or both missed) the earlier due time first; a missed card due before now before
// a known one, and a known card before a missed one not due before now.
bool timeMethodBefore(const Karte& a, const Karte& b, Millis now);
// The same, reading the clock afresh.
inline bool timeMethodBefore(const Karte& a, const Karte& b) {
    return timeMethodBefore(a, b, vokabrix::now());
}

// The sort key of a card at one instant. The groups, in order: 1 last answer
// missed and due before now; 2 last answer known and due at or before now; 3 new
// cards (value: the number); 4 last answer known and due after now; 5 last answer
// missed and not due before now. Within a group the value (the due time) rises;
// the position breaks ties, so the order is the same every time.
struct TimeOrderKey {
    int group = 0;
    Millis value = 0;
    std::size_t position = 0;

    friend bool operator<(const TimeOrderKey& a, const TimeOrderKey& b) {
        if (a.group != b.group)
            return a.group < b.group;
        if (a.value != b.value)
            return a.value < b.value;
        return a.position < b.position;
    }
};
TimeOrderKey timeOrderKey(const Karte& card, std::size_t position, Millis now);

struct OrderedCard {
    std::size_t position = 0; // in the card list
    bool available = false;
};

// Every card of the card file in the time method's order at the instant now, each
// card's key computed once. When the card file's random order is set, the run of
// new cards is shuffled with random (only when it holds two cards or more).
std::vector<OrderedCard> timeMethodOrder(const Kartei& kartei, Millis now, Random& random);

struct TimePick {
    std::size_t position = 0;  // the first card of the order: the one to show
    bool anyAvailable = false; // false: the learner is told that nothing is due
};

// The card to learn next; nothing when the card file holds no card. The first
// card is returned even when no card is available: the learner may still learn it.
std::optional<TimePick> pickTimeMethodCard(const Kartei& kartei, Millis now, Random& random);
inline std::optional<TimePick> pickTimeMethodCard(const Kartei& kartei) {
    return pickTimeMethodCard(kartei, vokabrix::now(), sharedRandom());
}

// A quick card must be turned within this time after its turn began.
inline constexpr Millis kQuickCardLimit = 5 * kSecond;

// False only for a quick card whose front closed kQuickCardLimit or more after the
// turn began; such an answer counts as missed whatever the learner says.
bool answeredInTime(const Karte& card, Millis turnStart, Millis frontClosed);

} // namespace vokabrix
