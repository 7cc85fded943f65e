#pragma once

// What a recovery copy holds besides the cards: the card file bytes as saving
// would write them, then a closing part that says which version of the card
// file the changes were made to (its size, time and hash at the last open or
// save) and checks the copy itself (card count and a hash of everything before
// it). The card file reader skips the closing part, so the copy still opens as
// a card file. Copies of earlier versions have no closing part.

#include "model/CardFileIdentity.h"
#include "model/Kartei.h"

#include <cstddef>
#include <string>

namespace vokabrix {

// Appends the closing part to the card file bytes of `cards` cards.
std::string sealRecoveryCopy(std::string cardFileBytes, std::size_t cards,
                             const CardFileIdentity& source);

enum class RecoveryState {
    Sound,        // complete, and made from the card file as it is now
    OtherVersion, // complete, but made from another version of the card file
    OldFormat,    // a complete card file without closing part (an earlier version's copy)
    Damaged,      // cut, changed or no card file at all
};

struct RecoveryCheck {
    RecoveryState state = RecoveryState::Damaged;
    Kartei kartei;                 // the cards that could be read
    std::size_t expectedCards = 0; // as the closing part says; 0 without one
};

// Reads the copy at path and checks it against the card file as it is now
// (current: taken with its hash).
RecoveryCheck checkRecoveryCopy(const std::string& path, const CardFileIdentity& current);

} // namespace vokabrix
