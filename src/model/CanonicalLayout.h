#pragma once

// Card files written by this program (and by earlier versions of it) all have
// one layout: every record's members in a fixed order, each tag once, no '<'
// inside a value. Text in that layout is read front to back, without searching;
// for such text the results are exactly those of the general reader, which
// takes over for any text that departs from the layout in the slightest.

#include "model/TagScan.h"

#include <array>
#include <string_view>
#include <vector>

namespace vokabrix {

struct Karte;

// A cursor over card file text. Over joined text (line ends removed) it reads
// the layout as it stands. Over the file's own bytes (withLineEnds) it also
// passes over line ends (LF, or CR LF) before and after every tag; a value
// holding any other CR or LF is not in the layout. What it finds there is then
// exactly what it would find in the joined text, without joining it first.
class LayoutCursor {
public:
    explicit LayoutCursor(std::string_view text, bool withLineEnds = false)
        : p_(text.data()), end_(text.data() + text.size()), lineEnds_(withLineEnds) {}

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
    // <tag>...</tag> around a nested record in the layout (validated by parse).
    template <class Parse> bool nested(Tag tag, std::string_view& value, Parse&& parse) {
        const char* start = p_;
        if (!open(tag))
            return false;
        const char* from = p_;
        if (!parse(*this) || !close(tag)) {
            p_ = start;
            return false;
        }
        value = std::string_view(from, static_cast<std::size_t>(p_ - from) - closeLength(tag));
        return true;
    }

private:
    static std::size_t closeLength(Tag tag) { return tagName(tag).size() + 3; }
    bool literal(std::string_view s);
    const char* afterLineEnds(const char* from) const;
    void skipLineEnds() { p_ = afterLineEnds(p_); }

    const char* p_;
    const char* end_;
    bool lineEnds_;
};

// The members of one record, found in layout order. Same interface as TagScan.
class LayoutValues {
public:
    LayoutValues() { clear(); }
    void clear();
    std::string_view value(Tag tag) const { return values_[static_cast<std::size_t>(tag)]; }
    const std::vector<std::string_view>& list(Tag tag) const;

    std::array<std::string_view, kTagCount> values_;
    std::vector<std::string_view> frage, feld, luecken, abfrage, feldname;
    // Members of the nested records, in written order, found while the card's
    // layout is checked, so they need not be read again.
    std::string_view layoutVorneValues[9], layoutHintenValues[9];
    std::vector<std::array<std::string_view, 3>> lueckeValues;
    std::vector<std::array<std::string_view, 2>> abfrageValues;
};

// The members of each record in written order.
bool parseAbfrageLayout(LayoutCursor& c, LayoutValues* out);
bool parseLueckeLayout(LayoutCursor& c, LayoutValues* out);
bool parseSeitenLayoutLayout(LayoutCursor& c, LayoutValues* out);
// The inside of a "karte" element, not its tags.
bool parseKarteLayout(LayoutCursor& c, LayoutValues& out);

// Fills a card from members found in the layout (defined beside Karte).
void fillCardFromLayout(Karte& card, const LayoutValues& values, std::string_view prefix);

// True when text is exactly one record of the kind, filling out.
template <class Parse>
bool readWholeLayout(std::string_view text, Parse&& parse, LayoutValues* out) {
    LayoutCursor c(text);
    return parse(c, out) && c.atEnd();
}

} // namespace vokabrix
