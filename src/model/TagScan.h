#pragma once

// One pass over a record's text that finds every tag of the card file format at
// once, so a record reads all its members without searching its text again for
// each of them. The results are exactly those of readTag (start 0) and
// readTagList over the same text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace vokabrix {

enum class Tag : std::uint8_t {
    // card file level
    karte,
    kartentyp,
    zuordnung,
    maxNumber,
    karteiZufall,
    // card types and assignments
    feldname,
    kartennr,
    typnr,
    // card
    bildVorne,
    bildHinten,
    metaVorne,
    metaHinten,
    soundVorne,
    soundHinten,
    textVorne,
    textHinten,
    name,
    ueberschrift,
    schnell,
    latex,
    latexHinten,
    PruefeEingabe,
    frage,
    feld,
    layoutVorne,
    layoutHinten,
    kartePlugin,
    karteParam,
    luecken,
    abfrage,
    // side layout
    zoom,
    aussensplit,
    hoehe,
    weite,
    originX,
    originY,
    innensplit,
    posX,
    posY,
    // cloze gap
    start,
    end,
    verdecken,
    // answer
    zeit,
    gewusst,
    Count
};

constexpr std::size_t kTagCount = static_cast<std::size_t>(Tag::Count);

std::string_view tagName(Tag tag);

// True when the text at p starts an opening or closing tag of the format
// ("<name>" or "</name>" for any of the names above).
bool startsFormatTag(const char* p, const char* end);

class TagScan {
public:
    // Scans text for the tags a record reads (values) and those it reads as lists.
    // text must outlive the scan.
    TagScan(std::string_view text, std::span<const Tag> values,
            std::initializer_list<Tag> lists = {});
    TagScan(std::string_view text, std::initializer_list<Tag> values,
            std::initializer_list<Tag> lists = {})
        : TagScan(text, std::span<const Tag>(values.begin(), values.size()), lists) {}

    // readTag(tagName(tag), text, 0); tag must be one of the values.
    std::string_view value(Tag tag) const;
    // readTagList(tagName(tag), text); tag must be one of the lists.
    const std::vector<std::string_view>& list(Tag tag) const;

private:
    void markFirstChar(Tag tag) {
        unsigned char c = static_cast<unsigned char>(tagName(tag)[0]);
        firstChars_[c >> 6] |= std::uint64_t{1} << (c & 63);
    }
    bool wantsFirstChar(unsigned char c) const {
        return c < 128 && (firstChars_[c >> 6] >> (c & 63)) & 1;
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr std::size_t kMaxValues = 24;
    static constexpr std::size_t kMaxLists = 4;

    std::string_view text_;
    std::array<std::uint64_t, 2> firstChars_{}; // ASCII first letters of the wanted names
    std::array<std::int8_t, kTagCount> valueSlot_;
    std::array<std::int8_t, kTagCount> listSlot_;
    std::array<std::size_t, kMaxValues> firstOpen_;
    std::array<std::size_t, kMaxValues> firstClose_;
    std::array<std::vector<std::string_view>, kMaxLists> lists_;
};

} // namespace vokabrix
