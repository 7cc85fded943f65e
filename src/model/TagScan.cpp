/*
 * Finds the wanted tags of a record in one pass over its text. The constructor gives each
 * requested tag a slot, stops at every '<', looks up the name behind it in a hash table and notes
 * positions; value() and list() afterwards only read the result. A value tag keeps its first
 * opening and its first closing, while a list tag collects its elements one after another. The
 * list entries are views into the text passed in, so that text must outlive their use.
 */
#include "model/TagScan.h"

#include <cassert>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vokabrix {
namespace {

// The position of a name is the number of its tag: tagName() indexes by the enum value and the
// hash table stores the index, so the order must match that of Tag.
constexpr std::array<std::string_view, kTagCount> kNames = {
    "karte",       "kartentyp",    "zuordnung",   "maxNumber",     "karteiZufall", "feldname",
    "kartennr",    "typnr",        "bildVorne",   "bildHinten",    "metaVorne",    "metaHinten",
    "soundVorne",  "soundHinten",  "textVorne",   "textHinten",    "name",         "ueberschrift",
    "schnell",     "latex",        "latexHinten", "PruefeEingabe", "frage",        "feld",
    "layoutVorne", "layoutHinten", "kartePlugin", "karteParam",    "luecken",      "abfrage",
    "zoom",        "aussensplit",  "hoehe",       "weite",         "originX",      "originY",
    "innensplit",  "posX",         "posY",        "start",         "end",          "verdecken",
    "zeit",        "gewusst",
};

// The length of "PruefeEingabe", the longest name above. A longer new name must raise it, or the
// scan would never find that tag.
constexpr std::size_t kMaxNameLength = 13;

// Open-addressing table from a name to its tag, built once.
struct NameTable {
    static constexpr std::size_t kSize = 256;
    std::array<std::uint8_t, kSize> slots{};

    // Mixes the length with the first, last and middle character. n must be at least 1, or s[n -
    // 1] would read before the name; both scanners reject empty names first.
    static std::size_t hash(const char* s, std::size_t n) {
        std::size_t h = n * 31u;
        h = h * 131u + static_cast<unsigned char>(s[0]);
        h = h * 131u + static_cast<unsigned char>(s[n - 1]);
        h = h * 131u + static_cast<unsigned char>(s[n / 2]);
        return h;
    }

    NameTable() {
        // 0xff marks a free slot. With 44 names in 256 slots free ones remain, and they end the
        // loop in find().
        slots.fill(0xff);
        for (std::size_t t = 0; t < kTagCount; ++t) {
            std::size_t i = hash(kNames[t].data(), kNames[t].size()) % kSize;
            while (slots[i] != 0xff)
                i = (i + 1) % kSize;
            slots[i] = static_cast<std::uint8_t>(t);
        }
    }

    int find(const char* s, std::size_t n) const {
        std::size_t i = hash(s, n) % kSize;
        while (slots[i] != 0xff) {
            std::string_view name = kNames[slots[i]];
            if (name.size() == n) {
                std::size_t k = 0;
                while (k < n && name[k] == s[k])
                    ++k;
                if (k == n)
                    return slots[i];
            }
            // The same step as in the constructor, so a name displaced by a collision is reached
            // before a free slot.
            i = (i + 1) % kSize;
        }
        return -1;
    }
};

// Calls f with every position of '<' in [begin, end), in order. Tags are close
// together, so a bit mask per 16 bytes beats a library search per tag.
template <class F> void forEachAngle(const char* begin, const char* end, F&& f) {
    const char* p = begin;
#if defined(__SSE2__)
    const __m128i angle = _mm_set1_epi8('<');
    // Stops when fewer than 16 bytes remain, so no load passes the end: of 40 bytes, 32 go through
    // here and 8 through the loop below.
    for (; end - p >= 16; p += 16) {
        __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, angle)));
        while (mask) {
            // The lowest set bit is the earliest byte, and the next line clears it. With '<' at
            // bytes 2 and 9 the mask is 0x204: f gets byte 2, the mask becomes 0x200, then f gets
            // byte 9.
            f(p + __builtin_ctz(mask));
            mask &= mask - 1;
        }
    }
#endif
    for (; p < end; ++p)
        if (*p == '<')
            f(p);
}

const NameTable& nameTable() {
    static const NameTable table;
    return table;
}

} // namespace

bool startsFormatTag(const char* p, const char* end) {
    if (p >= end || *p != '<')
        return false;
    const char* q = p + 1;
    if (q < end && *q == '/')
        ++q;
    // One more than the longest name leaves room for the '>'; reaching the limit without one means
    // this is no known tag.
    const char* limit =
        q + std::min<std::size_t>(static_cast<std::size_t>(end - q), kMaxNameLength + 1);
    const char* gt = q;
    while (gt < limit && *gt != '>')
        ++gt;
    if (gt == limit || gt == q)
        return false;
    return nameTable().find(q, static_cast<std::size_t>(gt - q)) >= 0;
}

std::string_view tagName(Tag tag) {
    return kNames[static_cast<std::size_t>(tag)];
}

TagScan::TagScan(std::string_view text, std::span<const Tag> values,
                 std::initializer_list<Tag> lists)
    : text_(text) {
    // Tags not asked for stay at -1, and the scan passes over them.
    valueSlot_.fill(-1);
    listSlot_.fill(-1);
    std::size_t valueCount = 0;
    for (Tag t : values) {
        assert(valueCount < kMaxValues);
        firstOpen_[valueCount] = kNone;
        firstClose_[valueCount] = kNone;
        valueSlot_[static_cast<std::size_t>(t)] = static_cast<std::int8_t>(valueCount++);
        markFirstChar(t);
    }
    std::size_t listCount = 0;
    std::array<std::size_t, kMaxLists> pending; // open element's value start, or kNone
    // Openings inside the pending element: (tag position, value start).
    std::array<std::vector<std::pair<std::size_t, std::size_t>>, kMaxLists> innerOpens;
    for (Tag t : lists) {
        assert(listCount < kMaxLists);
        pending[listCount] = kNone;
        listSlot_[static_cast<std::size_t>(t)] = static_cast<std::int8_t>(listCount++);
        markFirstChar(t);
    }

    const NameTable& table = nameTable();
    const char* begin = text.data();
    const char* end = begin + text.size();
    forEachAngle(begin, end, [&](const char* p) {
        const char* q = p + 1;
        bool closing = q < end && *q == '/';
        if (closing)
            ++q;
        // Most tags in a record's text belong to nested records: reject them by
        // their first letter before looking further.
        if (q >= end || !wantsFirstChar(static_cast<unsigned char>(*q)))
            return;
        const char* limit =
            q + std::min<std::size_t>(static_cast<std::size_t>(end - q), kMaxNameLength + 1);
        const char* gt = q;
        while (gt < limit && *gt != '>')
            ++gt;
        if (gt == limit || gt == q)
            return;
        int found = table.find(q, static_cast<std::size_t>(gt - q));
        if (found < 0)
            return;
        const std::size_t pos = static_cast<std::size_t>(p - begin);
        if (int v = valueSlot_[static_cast<std::size_t>(found)]; v >= 0) {
            std::size_t& first = closing ? firstClose_[static_cast<std::size_t>(v)]
                                         : firstOpen_[static_cast<std::size_t>(v)];
            if (first == kNone)
                first = pos;
        }
        if (int l = listSlot_[static_cast<std::size_t>(found)]; l >= 0) {
            const auto slot = static_cast<std::size_t>(l);
            std::size_t& open = pending[slot];
            const auto valueStart = static_cast<std::size_t>(gt + 1 - begin);
            if (closing) {
                // The pending element ends at its closing tag; openings seen
                // meanwhile were part of its value.
                if (open != kNone)
                    lists_[slot].emplace_back(begin + open, pos - open);
                // With feld as a list tag, "<feld>a<feld>b</feld>" gives the single element
                // "a<feld>b". A closing tag with nothing open adds no element.
                open = kNone;
                innerOpens[slot].clear();
            } else if (open == kNone) {
                open = valueStart;
            } else {
                innerOpens[slot].push_back({pos, valueStart});
            }
        }
    });
    // Elements without a closing tag behind them each end where the next one
    // opens; the last of them is empty.
    for (std::size_t l = 0; l < listCount; ++l) {
        if (pending[l] == kNone)
            continue;
        std::size_t from = pending[l];
        // For "<feld>a<feld>b" the pending start is 6 and the inner opening is (7, 13): the loop
        // adds "a", and the element opened last is added empty although "b" follows.
        for (const auto& [tagPos, valueStart] : innerOpens[l]) {
            lists_[l].emplace_back(begin + from, tagPos - from);
            from = valueStart;
        }
        lists_[l].emplace_back();
    }
}

std::string_view TagScan::value(Tag tag) const {
    int v = valueSlot_[static_cast<std::size_t>(tag)];
    assert(v >= 0);
    std::size_t o = firstOpen_[static_cast<std::size_t>(v)];
    std::size_t c = firstClose_[static_cast<std::size_t>(v)];
    if (o == kNone || c == kNone)
        return {};
    // Skips the name and its two brackets: in "<end>12</end>" from is 5 and c is 7, which gives
    // "12".
    std::size_t from = o + tagName(tag).size() + 2;
    // The first closing tag can stand before the first opening one; c - from would then wrap
    // around to a huge length.
    if (c < from)
        return {};
    return text_.substr(from, c - from);
}

const std::vector<std::string_view>& TagScan::list(Tag tag) const {
    int s = listSlot_[static_cast<std::size_t>(tag)];
    // Only tags passed to the constructor as lists have a slot; a tag passed as a value must be
    // read through value().
    assert(s >= 0);
    return lists_[static_cast<std::size_t>(s)];
}

} // namespace vokabrix
