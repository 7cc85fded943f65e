/*
 * Finds out which card numbers a card collection already uses and hands out free ones. A number
 * counts as used when a card is named by it or when one of a card's media paths contains it in a
 * known pattern. The set is built once from all cards, and each number handed out joins it.
 */
#include "model/CardNumbers.h"

#include "model/MediaPaths.h"

#include <algorithm>
#include <array>
#include <limits>

namespace vokabrix {
namespace {

struct NamePattern {
    std::string_view folder;
    std::array<std::string_view, 2> endings; // front, back
};

// The names mediaPath gives a card's files, split at the number.
constexpr NamePattern kPatterns[] = {
    {"bitmaps/", {"bild1.png", "bild2.png"}},
    {"metafiles/", {"meta1.emf", "meta2.emf"}},
    {"texte/", {"text1.txt", "text2.txt"}},
    {"klaenge/", {"sound1.mp3", "sound2.mp3"}},
};
constexpr std::string_view kDictationFolder = "klaenge/diktat";

// The leading decimal number of text as cardNumberOfName reads it, and what
// follows it.
std::optional<std::int32_t> leadingNumber(std::string_view text, std::string_view& rest) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    // "0" is a number but "07" is not, so each number has one spelling. At most 10 digits keeps
    // the sum within 64 bits; the check below then turns away values such as 2147483648. rest is
    // set only on success.
    if (digits == 0 || (digits > 1 && text[0] == '0') || digits > 10)
        return std::nullopt;
    std::int64_t value = 0;
    for (std::size_t i = 0; i < digits; ++i)
        value = value * 10 + (text[i] - '0');
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    rest = text.substr(digits);
    return static_cast<std::int32_t>(value);
}

} // namespace

std::optional<std::int32_t> cardNumberOfName(std::string_view name) {
    std::string_view rest;
    const auto n = leadingNumber(name, rest);
    if (!n || !rest.empty())
        return std::nullopt;
    return n;
}

UsedCardNumbers::UsedCardNumbers(const Kartei& kartei) {
    for (const Karte& card : kartei.cards()) {
        if (const auto n = cardNumberOfName(card.name))
            used_.insert(*n);
        // A path can carry another number than the card's name, and that number is taken too.
        for (const std::string* path :
             {&card.bildVorne, &card.bildHinten, &card.metaVorne, &card.metaHinten, &card.textVorne,
              &card.textHinten, &card.soundVorne, &card.soundHinten})
            if (!path->empty())
                note(normalizeMediaPath(*path));
    }
}

void UsedCardNumbers::note(std::string_view path) {
    std::string_view rest;
    if (path.starts_with(kDictationFolder)) {
        const auto n = leadingNumber(path.substr(kDictationFolder.size()), rest);
        // The slash must follow the digits directly: "klaenge/diktat12/a.mp3" uses 12,
        // "klaenge/diktat12a/" uses none.
        if (n && rest.starts_with('/'))
            used_.insert(*n);
    }
    for (const NamePattern& pattern : kPatterns) {
        if (!path.starts_with(pattern.folder))
            continue;
        const auto n = leadingNumber(path.substr(pattern.folder.size()), rest);
        // The whole remainder must match: "bitmaps/12bild1.png" uses 12, "bitmaps/12bild1.png.bak"
        // does not.
        if (n && std::find(pattern.endings.begin(), pattern.endings.end(), rest) !=
                     pattern.endings.end())
            used_.insert(*n);
    }
}

std::int32_t UsedCardNumbers::takeFree(std::int32_t proposed) {
    std::int32_t n = std::max<std::int32_t>(proposed, 1);
    while (used_.contains(n)) {
        // Counting on from the largest value would overflow, so the search ends here.
        if (n == std::numeric_limits<std::int32_t>::max())
            return proposed;
        ++n;
    }
    // Reserved at once, so repeated calls give different numbers: with 3 and 4 used, proposing 3
    // twice gives 5, then 6.
    used_.insert(n);
    return n;
}

std::int32_t nextFreeCardNumber(const Kartei& kartei, std::int32_t proposed) {
    // The set lasts for this call only. For several new cards keep one UsedCardNumbers, or the
    // same number can come back.
    return UsedCardNumbers(kartei).takeFree(proposed);
}

std::int32_t highestCardNumber(const Kartei& kartei) {
    std::int32_t highest = kartei.maxNumber();
    // Only names that are wholly a number can raise the result; media paths are not looked at.
    for (const Karte& card : kartei.cards())
        if (const auto n = cardNumberOfName(card.name))
            highest = std::max(highest, *n);
    return highest;
}

} // namespace vokabrix
