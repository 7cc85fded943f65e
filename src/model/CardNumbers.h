#pragma once

// Numbers for new cards. A new card named N writes its media to names built
// from N (bitmaps/Nbild1.png, texte/Ntext1.txt, klaenge/diktatN/ ...), so a
// number is free only when no card of the card file is named N and none names
// a media file of those names. Every command that makes cards takes its
// numbers from here.

#include "model/Kartei.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace vokabrix {

// The numbers a card file uses, collected once; for commands that make many
// cards in a row.
class UsedCardNumbers {
public:
    explicit UsedCardNumbers(const Kartei& kartei);

    bool used(std::int32_t number) const { return used_.contains(number); }
    // The first number from proposed on (at least 1) that is not used; it
    // counts as used from then on. Returns proposed when every number above it
    // is used.
    std::int32_t takeFree(std::int32_t proposed);

private:
    void note(std::string_view text);
    std::unordered_set<std::int32_t> used_;
};

// The first free number from proposed on, for one new card.
std::int32_t nextFreeCardNumber(const Kartei& kartei, std::int32_t proposed);

// The largest number a card file's cards were given: its maxNumber, or a larger
// card name that is a plain number (after a merge the merged file's maxNumber
// may be smaller than the names of the cards that were there).
std::int32_t highestCardNumber(const Kartei& kartei);

// The number a plain decimal card name stands for ("7"; not "07", "+7" or
// "7a"); none otherwise.
std::optional<std::int32_t> cardNumberOfName(std::string_view name);

} // namespace vokabrix
