#pragma once

// Card files written by this program (and by earlier versions of it) all have
// one layout: every record's members in a fixed order, each tag once, no '<'
// inside a value. Text in that layout is read front to back, without searching;
// for such text the results are exactly those of the general reader, which
// takes over for any text that departs from the layout in the slightest.

#include "model/TagScan.h"

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace vokabrix {

struct LayoutTagTexts;

// A cursor over card file text. Over joined text (line ends removed) it reads
// the layout as it stands. Over the file's own bytes (withLineEnds) it also
// passes over line ends (LF, or CR LF) before and after every tag; a value
// holding any other CR or LF is not in the layout. What it finds there is then
// exactly what it would find in the joined text, without joining it first.
class LayoutCursor {
public:
    explicit LayoutCursor(std::string_view text, bool withLineEnds = false);

    bool atEnd() {
        skipLineEnds();
        return p_ == end_;
    }
    const char* position() const { return p_; }
    bool peekOpen(Tag tag) const;
    bool open(Tag tag);
    bool close(Tag tag);
    // <tag>value</tag> with no '<' in the value.
    bool simple(Tag tag, std::string_view& value);
    // <tag>...</tag> around a nested record whose members parse reads.
    template <class Parse> bool nested(Tag tag, Parse&& parse) {
        const char* start = p_;
        if (!open(tag) || !parse(*this) || !close(tag)) {
            p_ = start;
            return false;
        }
        return true;
    }

private:
    const char* afterLineEnds(const char* from) const;
    void skipLineEnds() { p_ = afterLineEnds(p_); }

    const char* p_;
    const char* end_;
    bool lineEnds_;
    const LayoutTagTexts& texts_;
};

// Members of the small records in written order.
inline constexpr Tag kAbfrageTags[] = {Tag::zeit, Tag::gewusst};
inline constexpr Tag kLueckeTags[] = {Tag::start, Tag::end, Tag::verdecken};
inline constexpr Tag kSeitenLayoutTags[] = {Tag::zoom,       Tag::aussensplit, Tag::hoehe,
                                            Tag::weite,      Tag::originX,     Tag::originY,
                                            Tag::innensplit, Tag::posX,        Tag::posY};

// <tag>value</tag> for each tag in turn; values gets one value per tag.
bool readInOrder(LayoutCursor& c, std::span<const Tag> tags, std::string_view* values);

// The values of a small record's members: read in order when the text is in
// the written layout, else found by a scan. values gets one value per tag.
void readRecord(std::string_view text, std::span<const Tag> tags, std::string_view* values);

// The members of a card, found in layout order. Same interface as TagScan.
class LayoutValues {
public:
    LayoutValues() { clear(); }
    void clear();
    std::string_view value(Tag tag) const { return values_[static_cast<std::size_t>(tag)]; }
    // The table lines (frage, feld).
    const std::vector<std::string_view>& list(Tag tag) const {
        return tag == Tag::frage ? frage : feld;
    }

    std::array<std::string_view, kTagCount> values_;
    std::vector<std::string_view> frage, feld;
    // Members of the nested records, in written order, found while the card's
    // layout is checked, so they need not be read again.
    std::array<std::string_view, 9> layoutVorneValues, layoutHintenValues;
    std::vector<std::array<std::string_view, 3>> lueckeValues;
    std::vector<std::array<std::string_view, 2>> abfrageValues;
};

// The inside of a "karte" element, not its tags.
bool parseKarteLayout(LayoutCursor& c, LayoutValues& out);

} // namespace vokabrix
