#include "model/TagScan.h"

#include <cassert>
#include <cstring>

namespace vokabrix {
namespace {

constexpr std::array<std::string_view, kTagCount> kNames = {
    "karte", "kartentyp", "zuordnung", "maxNumber", "karteiZufall",
    "feldname", "kartennr", "typnr",
    "bildVorne", "bildHinten", "metaVorne", "metaHinten", "soundVorne", "soundHinten",
    "textVorne", "textHinten", "name", "ueberschrift", "schnell", "latex", "latexHinten",
    "PruefeEingabe", "frage", "feld", "layoutVorne", "layoutHinten", "kartePlugin",
    "karteParam", "luecken", "abfrage",
    "zoom", "aussensplit", "hoehe", "weite", "originX", "originY", "innensplit", "posX", "posY",
    "start", "end", "verdecken",
    "zeit", "gewusst",
};

constexpr std::size_t kMaxNameLength = 13;

// Open-addressing table from a name to its tag, built once.
struct NameTable {
    static constexpr std::size_t kSize = 256;
    std::array<std::uint8_t, kSize> slots{};

    static std::size_t hash(const char* s, std::size_t n) {
        std::size_t h = n * 31u;
        h = h * 131u + static_cast<unsigned char>(s[0]);
        h = h * 131u + static_cast<unsigned char>(s[n - 1]);
        h = h * 131u + static_cast<unsigned char>(s[n / 2]);
        return h;
    }

    NameTable() {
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
            if (name.size() == n && std::memcmp(name.data(), s, n) == 0)
                return slots[i];
            i = (i + 1) % kSize;
        }
        return -1;
    }
};

const NameTable& nameTable() {
    static const NameTable table;
    return table;
}

} // namespace

std::string_view tagName(Tag tag) { return kNames[static_cast<std::size_t>(tag)]; }

TagScan::TagScan(std::string_view text, std::initializer_list<Tag> listTags) : text_(text) {
    firstOpen_.fill(kNone);
    firstClose_.fill(kNone);
    listSlot_.fill(-1);
    std::array<std::size_t, kMaxLists> pending; // open element's value start, or kNone
    pending.fill(kNone);
    std::size_t slot = 0;
    for (Tag t : listTags) {
        assert(slot < kMaxLists);
        listSlot_[static_cast<std::size_t>(t)] = static_cast<std::int8_t>(slot++);
    }

    const NameTable& table = nameTable();
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* p = begin;
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
        if (!p)
            break;
        const char* q = p + 1;
        bool closing = q < end && *q == '/';
        if (closing)
            ++q;
        std::size_t limit = std::min<std::size_t>(static_cast<std::size_t>(end - q),
                                                  kMaxNameLength + 1);
        const char* gt = static_cast<const char*>(std::memchr(q, '>', limit));
        if (!gt || gt == q) {
            ++p;
            continue;
        }
        int found = table.find(q, static_cast<std::size_t>(gt - q));
        if (found < 0) {
            ++p;
            continue;
        }
        std::size_t tag = static_cast<std::size_t>(found);
        std::size_t pos = static_cast<std::size_t>(p - begin);
        if (closing) {
            if (firstClose_[tag] == kNone)
                firstClose_[tag] = pos;
        } else if (firstOpen_[tag] == kNone) {
            firstOpen_[tag] = pos;
        }
        if (int s = listSlot_[tag]; s >= 0) {
            std::size_t& open = pending[static_cast<std::size_t>(s)];
            if (open != kNone) {
                // The pending element ends at this closing tag or at the next opening one.
                lists_[s].emplace_back(begin + open, pos - open);
                open = kNone;
            }
            if (!closing)
                open = static_cast<std::size_t>(gt + 1 - begin);
        }
        p = gt + 1;
    }
    for (std::size_t s = 0; s < slot; ++s)
        if (pending[s] != kNone)
            lists_[s].emplace_back(); // no closing tag behind it
}

std::string_view TagScan::value(Tag tag) const {
    std::size_t t = static_cast<std::size_t>(tag);
    std::size_t o = firstOpen_[t];
    std::size_t c = firstClose_[t];
    if (o == kNone || c == kNone)
        return {};
    std::size_t from = o + kNames[t].size() + 2;
    if (c < from)
        return {};
    return text_.substr(from, c - from);
}

const std::vector<std::string_view>& TagScan::list(Tag tag) const {
    int s = listSlot_[static_cast<std::size_t>(tag)];
    assert(s >= 0);
    return lists_[static_cast<std::size_t>(s)];
}

} // namespace vokabrix
