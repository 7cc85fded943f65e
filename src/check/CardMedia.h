#pragma once

// What the card file check needs of the cards: their names, whether they hold
// cloze gaps and the media paths they store. Taken from the card file on the
// thread that owns it, so the check can run on a worker meanwhile.

#include "model/Kartei.h"
#include "model/MediaPaths.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vokabrix::check {

// The eight media paths of a card.
enum class MediaField : std::uint8_t {
    PictureFront,
    PictureBack,
    MetafileFront,
    MetafileBack,
    TextFront,
    TextBack,
    SoundFront,
    SoundBack,
};
inline constexpr int kMediaFieldCount = 8;

const std::string& storedPath(const Karte& card, MediaField field);
std::string& storedPath(Karte& card, MediaField field);
Medium mediumOf(MediaField field);
Side sideOf(MediaField field);
// The same medium on the other side.
MediaField otherSide(MediaField field);
// "Bild vorne", "Sound hinten", ... (UTF-8).
std::string_view fieldName(MediaField field);

struct CardList {
    struct Card {
        std::string name; // Windows-1252, as stored
        bool hasGaps = false;
        std::uint32_t firstMedia = 0; // its entries in media start here
    };
    struct Media {
        std::uint32_t card = 0;
        MediaField field = MediaField::PictureFront;
        std::string stored; // never empty
    };
    std::vector<Card> cards;
    std::vector<Media> media; // card by card, in field order

    void add(const Karte& card);
    // The entries of card i in media: [begin, end).
    std::uint32_t mediaBegin(std::size_t card) const { return cards[card].firstMedia; }
    std::uint32_t mediaEnd(std::size_t card) const;
};

// Every card of the card file, in its order.
CardList cardListOf(const Kartei& kartei);
// The cards on the card clipboard: their files are in use too.
CardList clipboardOf(const Kartei& kartei);

} // namespace vokabrix::check
