#pragma once

// The box system: a packet of cards drilled until each was answered right often
// enough in a row, refilled from a pool. The state lives in Kartei::box() as
// positions in the card list; the card file empties it whenever its card list
// changes, and an edit in place keeps it.

#include "learning/Random.h"
#include "model/Kartei.h"

#include <cstddef>
#include <optional>

namespace vokabrix {

// Moves to the next card of the packet, refilling the packet from the pool when it
// is empty and shuffling it when it has been run through. Returns the card's
// position in the card list, or nothing when the card file holds no card.
std::optional<std::size_t> pickBoxCard(Kartei& kartei, Random& random);
inline std::optional<std::size_t> pickBoxCard(Kartei& kartei) {
    return pickBoxCard(kartei, sharedRandom());
}

// The position in the card list of the card being asked, if there is one.
std::optional<std::size_t> currentBoxCard(const Kartei& kartei);

// Counts the answer on the card being asked (the card in the card file) and drops
// it from the packet once its run of right answers exceeds the threshold; the
// packet position then refers to the card that followed it. Does nothing when no
// card is being asked.
void recordBoxAnswer(Kartei& kartei, bool known);

} // namespace vokabrix
