#pragma once

// One pass over a record's text that finds every tag of the card file format at
// once, so a record reads all its members without searching its text again for
// each of them. The results are exactly those of readTag (start 0) and
// readTagList over the same text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vokabrix {

enum class Tag : std::uint8_t {
    // card file level
    karte, kartentyp, zuordnung, maxNumber, karteiZufall,
    // card types and assignments
    feldname, kartennr, typnr,
    // card
    bildVorne, bildHinten, metaVorne, metaHinten, soundVorne, soundHinten, textVorne, textHinten,
    name, ueberschrift, schnell, latex, latexHinten, PruefeEingabe, frage, feld, layoutVorne,
    layoutHinten, kartePlugin, karteParam, luecken, abfrage,
    // side layout
    zoom, aussensplit, hoehe, weite, originX, originY, innensplit, posX, posY,
    // cloze gap
    start, end, verdecken,
    // answer
    zeit, gewusst,
    Count
};

constexpr std::size_t kTagCount = static_cast<std::size_t>(Tag::Count);

std::string_view tagName(Tag tag);

class TagScan {
public:
    // Scans text. Elements of the tags in listTags are collected as lists; all
    // tags get their first opening and closing positions. text must outlive this.
    explicit TagScan(std::string_view text, std::initializer_list<Tag> listTags = {});

    // readTag(tagName(tag), text, 0)
    std::string_view value(Tag tag) const;
    // readTagList(tagName(tag), text); only for tags given as list tags.
    const std::vector<std::string_view>& list(Tag tag) const;

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr std::size_t kMaxLists = 4;

    std::string_view text_;
    std::array<std::size_t, kTagCount> firstOpen_;
    std::array<std::size_t, kTagCount> firstClose_;
    std::array<std::int8_t, kTagCount> listSlot_;
    std::array<std::vector<std::string_view>, kMaxLists> lists_;
};

} // namespace vokabrix
