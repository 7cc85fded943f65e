/*
 * Reduces each card to its name, a gap flag and its non-empty media paths. CardList::add, fed by
 * cardListOf and clipboardOf, tags each path with the card's index and its field. The helpers
 * compute with the number behind a MediaField, so the order of that enum is part of their logic.
 */
#include "check/CardMedia.h"

namespace vokabrix::check {
namespace {

constexpr MediaField kFields[] = {
    MediaField::PictureFront, MediaField::PictureBack, MediaField::MetafileFront,
    MediaField::MetafileBack, MediaField::TextFront,   MediaField::TextBack,
    MediaField::SoundFront,   MediaField::SoundBack,
};

} // namespace

// The const_cast lets both overloads share one switch. The other overload only picks a member, so
// nothing is written to the card here.
const std::string& storedPath(const Karte& card, MediaField field) {
    return storedPath(const_cast<Karte&>(card), field);
}

std::string& storedPath(Karte& card, MediaField field) {
    switch (field) {
    case MediaField::PictureFront:
        return card.bildVorne;
    case MediaField::PictureBack:
        return card.bildHinten;
    case MediaField::MetafileFront:
        return card.metaVorne;
    case MediaField::MetafileBack:
        return card.metaHinten;
    case MediaField::TextFront:
        return card.textVorne;
    case MediaField::TextBack:
        return card.textHinten;
    case MediaField::SoundFront:
        return card.soundVorne;
    case MediaField::SoundBack:
        break;
    }
    return card.soundHinten;
}

Medium mediumOf(MediaField field) {
    // The fields come in front and back pairs, one pair per medium: TextBack is 5, and 5 / 2 = 2
    // gives Text.
    constexpr Medium media[] = {Medium::Picture, Medium::Metafile, Medium::Text, Medium::Sound};
    return media[static_cast<int>(field) / 2];
}

Side sideOf(MediaField field) {
    return static_cast<int>(field) % 2 == 0 ? Side::Front : Side::Back;
}

MediaField otherSide(MediaField field) {
    // Flipping the lowest bit stays within the pair: SoundFront (6) becomes SoundBack (7) and the
    // other way round.
    return static_cast<MediaField>(static_cast<int>(field) ^ 1);
}

std::string_view fieldName(MediaField field) {
    // Indexed by the value of the field, so the order must match the enum.
    constexpr std::string_view names[] = {"Bild vorne",      "Bild hinten", "Metafile vorne",
                                          "Metafile hinten", "Text vorne",  "Text hinten",
                                          "Sound vorne",     "Sound hinten"};
    return names[static_cast<int>(field)];
}

void CardList::add(const Karte& card) {
    const auto index = static_cast<std::uint32_t>(cards.size());
    // Must run before the paths are appended: media.size() is then where this card's entries will
    // start.
    cards.push_back({card.name, !card.luecken.empty(), static_cast<std::uint32_t>(media.size())});
    for (MediaField field : kFields)
        if (const std::string& path = storedPath(card, field); !path.empty())
            media.push_back({index, field, path});
}

std::uint32_t CardList::mediaEnd(std::size_t card) const {
    // Cards with 2, 0 and 1 paths start at 0, 2 and 2, so the second has the empty range [2, 2).
    return card + 1 < cards.size() ? cards[card + 1].firstMedia
                                   : static_cast<std::uint32_t>(media.size());
}

CardList cardListOf(const Kartei& kartei) {
    CardList list;
    list.cards.reserve(kartei.size());
    for (std::size_t i = 0; i < kartei.size(); ++i)
        list.add(*kartei.cardAt(static_cast<std::int64_t>(i)));
    return list;
}

CardList clipboardOf(const Kartei& kartei) {
    CardList list;
    for (const Karte& card : kartei.clipboard())
        list.add(card);
    return list;
}

} // namespace vokabrix::check
