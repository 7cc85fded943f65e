/*
 * Keeps the cards of a card file packed and turns them into Karte values or file text on demand. A
 * card comes in through encode or pushLayout, which measure its texts, allocate exactly that many
 * arena bytes and write a record; its layouts become table indices and its answers one run in the
 * shared pool. Readers walk the record front to back, since it holds neither offsets nor its total
 * length, so the functions that measure, write and read it must agree on one order. Edits only add
 * to the arena and the pool and count what they abandon; once the waste is large, gatherIfWasteful
 * copies the live parts into a fresh store. That replaces all storage, so views, spans and
 * references handed out earlier end there, while card positions stay the same.
 */
#include "model/CardStore.h"

#include "common/HugePages.h"
#include "model/CanonicalLayout.h"
#include "model/Tags.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace vokabrix {

namespace {

// The first four bits are the card's own switches, copied in and out by flagsOf and card().
// kLastKnown is derived: updateDue sets or clears it from the newest answer, so code that assigns
// flags as a whole has to do so before the answers are set.
enum Flag : std::uint8_t {
    kSchnell = 1,
    kLatex = 2,
    kLatexHinten = 4,
    kPruefeEingabe = 8,
    kLastKnown = 16,
};

// Bits of the record's mask beyond the twelve strings.
constexpr std::uint16_t kHasFrage = 1u << 12;
// Bits 0 to 11 of the mask stand for the strings by their CardText value, so a thirteenth string
// would collide with kHasFrage.
constexpr std::uint16_t kHasFeld = 1u << 13;
constexpr std::uint16_t kHasLuecken = 1u << 14;
constexpr std::uint16_t kHasLineFeed = 1u << 15; // some text holds a line break
// Two 4 byte numbers and one byte for the bool, packed without padding; write, gaps and size all
// step by this.
constexpr std::size_t kGapBytes = 9;             // start, end, verdecken

// Must give exactly the bytes putVarint writes, because records are allocated by it: 127 takes 1
// byte, 128 takes 2, and 0 still takes 1.
std::size_t varintSize(std::uint64_t v) {
    std::size_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

// Writes seven bits a byte, lowest first, with the top bit set while more follow. 300 becomes 0xAC
// 0x02: 300 & 0x7f is 44, with 0x80 added 0xAC, and 300 >> 7 is 2.
char* putVarint(char* p, std::uint64_t v) {
    while (v >= 0x80) {
        *p++ = static_cast<char>((v & 0x7f) | 0x80);
        v >>= 7;
    }
    *p++ = static_cast<char>(v);
    return p;
}

// Reverses putVarint and leaves p behind the number: 0xAC 0x02 gives 44 + (2 << 7) = 300. It stops
// at the first byte below 0x80 and knows no other end, so p must stand at the start of a varint.
std::uint64_t getVarint(const char*& p) {
    std::uint64_t v = 0;
    unsigned shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(*p++);
        v |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
        if (byte < 0x80)
            return v;
        shift += 7;
    }
}

char* putText(char* p, std::string_view s) {
    p = putVarint(p, s.size());
    // An empty view may have a null pointer, which memcpy may not be given even for zero bytes.
    // Empty strings get here only as table lines; empty card texts are left out of the record
    // before.
    if (!s.empty())
        std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

// The view points into the record itself and lives no longer than the arena's block does.
std::string_view getText(const char*& p) {
    const std::size_t n = getVarint(p);
    std::string_view s(p, n);
    p += n;
    return s;
}

// The parts of a card that make its record.
template <class Lines> struct RecordParts {
    // Everything here is borrowed, so the card or the parsed values must outlive the parts. Lines
    // is a vector of strings for a Karte and of string views for values read from a file.
    std::array<std::string_view, kCardTextCount> texts;
    const Lines* frage;
    const Lines* feld;
    std::span<const Luecke> luecken;
    bool lineFeeds; // some text holds a line feed

    static bool holdsLineFeed(std::string_view t) {
        return !t.empty() && std::memchr(t.data(), '\n', t.size()) != nullptr;
    }
    // Searches every string and table line. encode stores the result in lineFeeds before it asks
    // for the mask, since mask() only copies that field.
    bool anyLineFeed() const {
        for (std::string_view t : texts)
            if (holdsLineFeed(t))
                return true;
        for (const Lines* lines : {frage, feld})
            for (const auto& l : *lines)
                if (holdsLineFeed(l))
                    return true;
        return false;
    }

    // A zero mask means that nothing is stored, and the callers then make no record at all. An
    // empty table line still counts, because the table holding it is not empty.
    std::uint16_t mask() const {
        std::uint16_t m = lineFeeds ? kHasLineFeed : 0;
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (!texts[i].empty())
                m |= static_cast<std::uint16_t>(1u << i);
        if (!frage->empty())
            m |= kHasFrage;
        if (!feld->empty())
            m |= kHasFeld;
        if (!luecken.empty())
            m |= kHasLuecken;
        return m;
    }
    static std::size_t linesSize(const Lines& lines) {
        std::size_t n = varintSize(lines.size());
        for (const auto& l : lines)
            n += varintSize(l.size()) + l.size();
        return n;
    }
    // Tests the same conditions as write, which gets no end pointer and relies on this size. A
    // card with only the name "7" needs 4 bytes: 2 for the mask, 1 for the length, 1 for the text.
    std::size_t size() const {
        std::size_t n = 2;
        for (std::string_view t : texts)
            if (!t.empty())
                n += varintSize(t.size()) + t.size();
        if (!frage->empty())
            n += linesSize(*frage);
        if (!feld->empty())
            n += linesSize(*feld);
        if (!luecken.empty())
            n += varintSize(luecken.size()) + luecken.size() * kGapBytes;
        return n;
    }
    // The order is mask, strings by CardText, frage, feld, gaps. m must be the mask of these same
    // parts, or a reader would look for sections that are not there.
    void write(char* p, std::uint16_t m) const {
        std::memcpy(p, &m, 2);
        p += 2;
        for (std::string_view t : texts)
            if (!t.empty())
                p = putText(p, t);
        for (const Lines* lines : {frage, feld}) {
            if (lines->empty())
                continue;
            p = putVarint(p, lines->size());
            for (const auto& l : *lines)
                p = putText(p, l);
        }
        if (!luecken.empty()) {
            p = putVarint(p, luecken.size());
            for (const Luecke& g : luecken) {
                // Records follow each other at any byte address, so the numbers are copied with
                // memcpy and not through an int pointer.
                std::memcpy(p, &g.start, 4);
                std::memcpy(p + 4, &g.end, 4);
                // Written as exactly 0 or 1, so that equal gaps have equal bytes when sameCard
                // compares records.
                p[8] = g.verdecken ? 1 : 0;
                p += kGapBytes;
            }
        }
    }
};

// Reads a record front to back.
class RecordReader {
public:
    // A null record leaves the mask at 0, so every read gives nothing and the pointer is never
    // followed.
    explicit RecordReader(const char* record) : p_(record) {
        if (p_) {
            std::memcpy(&mask_, p_, 2);
            p_ += 2;
        }
    }
    std::uint16_t mask() const { return mask_; }
    // Call it with i rising from 0 and without skipping one: i only picks the mask bit, while the
    // bytes come from wherever the reader stands. An absent string gives an empty view and moves
    // nothing.
    std::string_view nextText(std::size_t i) {
        return (mask_ >> i) & 1 ? getText(p_) : std::string_view{};
    }
    // Comes after all twelve strings, first for kHasFrage, then for kHasFeld. each also gets the
    // count of lines, so that it can reserve on its first call.
    template <class Each> void lines(std::uint16_t bit, Each&& each) {
        if (!(mask_ & bit))
            return;
        const std::size_t n = getVarint(p_);
        for (std::size_t i = 0; i < n; ++i)
            each(getText(p_), n);
    }
    // The last section; after it position() is the end of the record, which recordSize uses.
    template <class Each> void gaps(Each&& each) {
        if (!(mask_ & kHasLuecken))
            return;
        const std::size_t n = getVarint(p_);
        for (std::size_t i = 0; i < n; ++i) {
            Luecke g;
            std::memcpy(&g.start, p_, 4);
            std::memcpy(&g.end, p_ + 4, 4);
            g.verdecken = p_[8] != 0;
            p_ += kGapBytes;
            each(g, n);
        }
    }
    const char* position() const { return p_; }

private:
    const char* p_;
    std::uint16_t mask_ = 0;
};

// The order must be that of CardText here and in the overload below: encode writes by this one and
// card() reads back by the other, so a swap in one of them would exchange two members of the card.
std::array<std::string_view, kCardTextCount> textsOf(const Karte& k) {
    return {k.bildVorne, k.bildHinten, k.metaVorne, k.metaHinten,   k.soundVorne,  k.soundHinten,
            k.textVorne, k.textHinten, k.name,      k.ueberschrift, k.kartePlugin, k.karteParam};
}

std::array<std::string*, kCardTextCount> textsOf(Karte& k) {
    return {&k.bildVorne,  &k.bildHinten,   &k.metaVorne,   &k.metaHinten,
            &k.soundVorne, &k.soundHinten,  &k.textVorne,   &k.textHinten,
            &k.name,       &k.ueberschrift, &k.kartePlugin, &k.karteParam};
}

// Leaves kLastKnown out; it comes from the answers through updateDue.
std::uint8_t flagsOf(const Karte& k) {
    return static_cast<std::uint8_t>((k.schnell ? kSchnell : 0) | (k.latex ? kLatex : 0) |
                                     (k.latexHinten ? kLatexHinten : 0) |
                                     (k.PruefeEingabe ? kPruefeEingabe : 0));
}

} // namespace

// --- layouts

std::size_t CardStore::LayoutHash::operator()(const SeitenLayout& l) const {
    // Hashes the same nine members that LayoutBitsEqual compares, with the zoom by its bits as
    // well. Layouts that compare equal must hash equal, or the map would hold one twice.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(static_cast<std::uint32_t>(l.originY));
    mix(static_cast<std::uint32_t>(l.originX));
    mix(std::bit_cast<std::uint64_t>(l.zoom));
    mix(static_cast<std::uint32_t>(l.hoehe));
    mix(static_cast<std::uint32_t>(l.weite));
    mix(static_cast<std::uint32_t>(l.posY));
    mix(static_cast<std::uint32_t>(l.innensplit));
    mix(static_cast<std::uint32_t>(l.posX));
    mix(static_cast<std::uint32_t>(l.aussensplit));
    return static_cast<std::size_t>(h);
}

bool CardStore::LayoutBitsEqual::operator()(const SeitenLayout& a, const SeitenLayout& b) const {
    // By bits, so that a zoom that is not a number finds itself.
    return a.originY == b.originY && a.originX == b.originX &&
           std::bit_cast<std::uint64_t>(a.zoom) == std::bit_cast<std::uint64_t>(b.zoom) &&
           a.hoehe == b.hoehe && a.weite == b.weite && a.posY == b.posY &&
           a.innensplit == b.innensplit && a.posX == b.posX && a.aussensplit == b.aussensplit;
}

// Returns the index of an equal layout or adds this one at the end. layouts_ must hold at least
// the default layout, as size() - 1 would wrap otherwise.
std::uint32_t CardStore::layoutIndex(const SeitenLayout& layout) {
    // Cards in a row mostly share their layouts.
    const std::uint32_t last = static_cast<std::uint32_t>(layouts_.size() - 1);
    if (LayoutBitsEqual{}(layouts_[last], layout))
        return last;
    // The default layout is not in layoutIndex_, so it has to be tested before the map is asked;
    // otherwise it would be stored a second time under another index.
    if (LayoutBitsEqual{}(layouts_[0], layout))
        return 0;
    // The index is taken before push_back: with 3 layouts in the table the new one is entered as 3
    // and then lands at layouts_[3].
    const auto [it, added] =
        layoutIndex_.try_emplace(layout, static_cast<std::uint32_t>(layouts_.size()));
    if (added)
        layouts_.push_back(layout);
    return it->second;
}

// The reference points into layouts_ and ends when the table grows, so copy the layout before
// adding cards or setting other layouts.
const SeitenLayout& CardStore::layout(std::size_t pos, bool back) const {
    const Entry& e = cards_[pos];
    return layouts_[back ? e.layoutHinten : e.layoutVorne];
}

// Only the index of this side changes, so cards that share the old layout keep it. The old layout
// stays in the table even when no card uses it, until the store is gathered.
void CardStore::setLayout(std::size_t pos, bool back, const SeitenLayout& layout) {
    const std::uint32_t index = layoutIndex(layout);
    (back ? cards_[pos].layoutHinten : cards_[pos].layoutVorne) = index;
}

// --- answers

void CardStore::updateDue(Entry& e) {
    // historyStart means something only while there are answers, so the pool is not asked for an
    // empty run.
    const std::span<const Abfrage> a(e.historyCount ? history_.at(e.historyStart) : nullptr,
                                     e.historyCount);
    // Cleared first, so that a card whose newest answer was not known, or that has no answers
    // left, does not keep the bit of an earlier state.
    e.flags = static_cast<std::uint8_t>(e.flags & ~kLastKnown);
    if (a.empty()) {
        e.due = 0;
        return;
    }
    e.due = dueTimeOf(a, 0);
    if (a.back().known())
        e.flags |= kLastKnown;
}

// Counts the old run as garbage and stores the answers as a new one. A fresh Entry has a count of
// 0 and so adds no garbage.
void CardStore::setHistory(Entry& e, std::span<const Abfrage> answers) {
    historyGarbage_ += e.historyCount;
    e.historyCount = 0;
    e.historyStart = 0;
    if (!answers.empty()) {
        Abfrage* at = nullptr;
        e.historyStart = history_.allocate(answers.size(), at);
        std::copy(answers.begin(), answers.end(), at);
        e.historyCount = static_cast<std::uint32_t>(answers.size());
    }
    updateDue(e);
}

std::span<const Abfrage> CardStore::answers(std::size_t pos) const {
    const Entry& e = cards_[pos];
    if (e.historyCount == 0)
        return {};
    return {history_.at(e.historyStart), e.historyCount};
}

// Grows the card's run by one answer, in place when the pool can extend it. Otherwise the whole
// run is copied to a new place and its old one becomes garbage: a card with 5 answers gets a run
// of 6 and adds 5 to historyGarbage_.
void CardStore::recordAnswer(std::size_t pos, Abfrage answer) {
    Entry& e = cards_[pos];
    if (e.historyCount == UINT32_MAX)
        throw std::length_error("card answers");
    if (e.historyCount == 0 || !history_.extend(e.historyStart, e.historyCount, answer)) {
        // Moved behind the others, where the card's answers can grow in place.
        Abfrage* at = nullptr;
        const std::uint32_t start = history_.allocate(e.historyCount + 1, at);
        if (e.historyCount)
            std::copy_n(history_.at(e.historyStart), e.historyCount, at);
        at[e.historyCount] = answer;
        historyGarbage_ += e.historyCount;
        e.historyStart = start;
    }
    ++e.historyCount;
    updateDue(e);
    // Has to be the last step: gathering replaces cards_, and e would then refer to freed memory.
    gatherIfWasteful();
}

void CardStore::clearHistories() {
    for (Entry& e : cards_) {
        // The counts go to 0 before updateDue, which then resets the due time and kLastKnown
        // without reading the pool. The pool can therefore be replaced as a whole after the loop.
        e.historyStart = e.historyCount = 0;
        updateDue(e);
    }
    history_ = AnswerPool();
    historyGarbage_ = 0;
}

CardDue CardStore::due(std::size_t pos) const {
    const Entry& e = cards_[pos];
    return {e.historyCount == 0, (e.flags & kLastKnown) != 0, e.due, e.nummer};
}

// --- records

CardStore::Entry CardStore::encode(const Karte& card) {
    Entry e;
    RecordParts<std::vector<std::string>> parts{textsOf(card), &card.frage, &card.feld,
                                                card.luecken, false};
    parts.lineFeeds = parts.anyLineFeed();
    const std::uint16_t mask = parts.mask();
    if (mask != 0) {
        char* at = nullptr;
        e.record = arena_.allocate(parts.size(), at);
        parts.write(at, mask);
    }
    e.layoutVorne = layoutIndex(card.layoutVorne);
    e.layoutHinten = layoutIndex(card.layoutHinten);
    e.nummer = card.nummer;
    setTyp(e, card.typ);
    e.box = {card.richtig, card.falsch, card.serie};
    // Comes before setHistory, which adds kLastKnown to flags; the other way round this assignment
    // would wipe it out.
    e.flags = flagsOf(card);
    setHistory(e, card.abfrage);
    return e;
}

void CardStore::setTyp(Entry& e, std::optional<std::size_t> typ) {
    // Stored as index + 1, so that 0 can mean none: type 3 is kept as 4 and card() gives 3 again.
    // An index of UINT32_MAX or more does not fit and is stored as none.
    e.typ = typ && *typ < UINT32_MAX ? static_cast<std::uint32_t>(*typ + 1) : 0;
}

void CardStore::setTyp(std::size_t pos, std::optional<std::size_t> typ) {
    setTyp(cards_[pos], typ);
}

// Copies everything out, so the card stays valid through later edits of the store. Strings, frage,
// feld and gaps are read in exactly the order in which the record holds them.
Karte CardStore::card(std::size_t pos) const {
    const Entry& e = cards_[pos];
    Karte k;
    if (e.record) {
        RecordReader r(arena_.at(e.record));
        const auto texts = textsOf(k);
        for (std::size_t i = 0; i < kCardTextCount; ++i)
            texts[i]->assign(r.nextText(i));
        r.lines(kHasFrage, [&](std::string_view l, std::size_t n) {
            k.frage.reserve(n);
            k.frage.emplace_back(l);
        });
        r.lines(kHasFeld, [&](std::string_view l, std::size_t n) {
            k.feld.reserve(n);
            k.feld.emplace_back(l);
        });
        r.gaps([&](const Luecke& g, std::size_t n) {
            k.luecken.reserve(n);
            k.luecken.push_back(g);
        });
    }
    k.layoutVorne = layouts_[e.layoutVorne];
    k.layoutHinten = layouts_[e.layoutHinten];
    const auto a = answers(pos);
    k.abfrage.assign(a.begin(), a.end());
    k.nummer = e.nummer;
    if (e.typ)
        k.typ = e.typ - 1;
    k.richtig = e.box.richtig;
    k.falsch = e.box.falsch;
    k.serie = e.box.serie;
    k.schnell = e.flags & kSchnell;
    k.latex = e.flags & kLatex;
    k.latexHinten = e.flags & kLatexHinten;
    k.PruefeEingabe = e.flags & kPruefeEingabe;
    return k;
}

std::string_view CardStore::text(std::size_t pos, CardText member) const {
    const Entry& e = cards_[pos];
    const auto wanted = static_cast<std::size_t>(member);
    if (!e.record)
        return {};
    RecordReader r(arena_.at(e.record));
    // Tested before the walk, so that a missing string costs no reading.
    if (!((r.mask() >> wanted) & 1))
        return {};
    // The strings before it have to be read past, as only their lengths tell where the wanted one
    // starts. name, for example, lies behind up to eight others.
    for (std::size_t i = 0; i < wanted; ++i)
        r.nextText(i);
    return r.nextText(wanted);
}

// Finds the length by reading the record to its end, so the time grows with the number of strings,
// lines and gaps, not with their bytes. 0, for no record, gives 0.
std::size_t CardStore::recordSize(std::uint64_t record) const {
    if (!record)
        return 0;
    const char* start = arena_.at(record);
    RecordReader r(start);
    for (std::size_t i = 0; i < kCardTextCount; ++i)
        r.nextText(i);
    r.lines(kHasFrage, [](std::string_view, std::size_t) {});
    r.lines(kHasFeld, [](std::string_view, std::size_t) {});
    r.gaps([](const Luecke&, std::size_t) {});
    return static_cast<std::size_t>(r.position() - start);
}

// Only counts what the entry leaves behind; the bytes stay where they are. Call it while the entry
// still holds its old references, before it is overwritten or erased.
void CardStore::dropRecord(const Entry& e) {
    recordGarbage_ += recordSize(e.record);
    historyGarbage_ += e.historyCount;
}

void CardStore::gatherIfWasteful() {
    // Each test pairs a fixed minimum with a share, so that small stores are not copied over and
    // over. With 10 MiB of arena, 4 MiB of garbage stays and 6 MiB is gathered. For layouts the
    // table is compared with the number of cards, as unused ones are not counted.
    const bool records = recordGarbage_ > (1u << 20) && recordGarbage_ > arena_.bytes() / 2;
    const bool history = historyGarbage_ > 65536 && historyGarbage_ > history_.used() / 2;
    const bool layouts = layouts_.size() > 65536 && layouts_.size() > 4 * cards_.size();
    if (!records && !history && !layouts)
        return;
    // Every live part copied into fresh storage, in card order.
    CardStore fresh;
    fresh.reserve(cards_.size());
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        const Entry& e = cards_[i];
        Entry copy = e;
        if (e.record) {
            const std::size_t n = recordSize(e.record);
            char* at = nullptr;
            copy.record = fresh.arena_.allocate(n, at);
            // The bytes hold no references, so a record can be copied as it stands.
            std::memcpy(at, arena_.at(e.record), n);
        }
        // The copied count belongs to the old pool; left in place, setHistory would book it as
        // garbage of the fresh store.
        copy.historyCount = 0;
        fresh.setHistory(copy, answers(i));
        // Layouts are entered anew, so those that no card uses drop out and the indices can
        // change. A FileTextCache filled before this no longer fits the store.
        copy.layoutVorne = fresh.layoutIndex(layouts_[e.layoutVorne]);
        copy.layoutHinten = fresh.layoutIndex(layouts_[e.layoutHinten]);
        fresh.cards_.push_back(copy);
    }
    fresh.historyGarbage_ = 0;
    *this = std::move(fresh);
}

// --- card list

void CardStore::clear() {
    *this = CardStore{};
}

void CardStore::reserve(std::size_t count) {
    cards_.reserve(count);
    // The entries of a large file are written one after the other into fresh
    // memory: on huge pages that takes few faults.
    adviseHugePages(cards_.data(), cards_.capacity() * sizeof(Entry));
}

void CardStore::push_back(const Karte& card) {
    cards_.push_back(encode(card));
}

// Builds the record straight from the parsed views, without a Karte in between. The number, type
// and box counters are not set here and stay at the defaults of Entry.
void CardStore::pushLayout(const LayoutValues& v, std::string_view prefix) {
    std::array<std::string_view, kCardTextCount> texts{
        v.value(Tag::bildVorne),    v.value(Tag::bildHinten),  v.value(Tag::metaVorne),
        v.value(Tag::metaHinten),   v.value(Tag::soundVorne),  v.value(Tag::soundHinten),
        v.value(Tag::textVorne),    v.value(Tag::textHinten),  v.value(Tag::name),
        v.value(Tag::ueberschrift), v.value(Tag::kartePlugin), v.value(Tag::karteParam)};
    // A merge puts its folder before every media path and the name.
    thread_local std::array<std::string, 9> prefixed;
    if (!prefix.empty()) {
        // The first eight texts are the media members, and empty ones stay empty. With the prefix
        // "A", "x.png" becomes "A/x.png", while the name "7" becomes "A7" without a slash; an
        // empty name becomes the prefix alone.
        for (std::size_t i = 0; i < 8; ++i) {
            if (texts[i].empty())
                continue;
            prefixed[i].assign(prefix).append("/").append(texts[i]);
            // The view now points into the thread's own string, which the next card with a prefix
            // overwrites; the record must be written before this call ends.
            texts[i] = prefixed[i];
        }
        prefixed[8].assign(prefix).append(texts[8]);
        texts[8] = prefixed[8];
    }
    thread_local std::vector<Luecke> gaps;
    gaps.clear();
    for (const auto& g : v.lueckeValues)
        gaps.emplace_back().fromValues(g[0], g[1], g[2]);

    Entry e;
    // Values read from the file hold no line break; a merge's prefix might.
    RecordParts<std::vector<std::string_view>> parts{
        texts, &v.frage, &v.feld, gaps,
        RecordParts<std::vector<std::string_view>>::holdsLineFeed(prefix)};
    const std::uint16_t mask = parts.mask();
    if (mask != 0) {
        char* at = nullptr;
        e.record = arena_.allocate(parts.size(), at);
        parts.write(at, mask);
    }
    SeitenLayout layout;
    layout.fromValues(v.layoutVorneValues);
    e.layoutVorne = layoutIndex(layout);
    layout.fromValues(v.layoutHintenValues);
    e.layoutHinten = layoutIndex(layout);
    // Any number but 0 switches a flag on. Assigned before updateDue below, which adds kLastKnown.
    e.flags = static_cast<std::uint8_t>(
        (parseInt(v.value(Tag::schnell)) != 0 ? kSchnell : 0) |
        (parseInt(v.value(Tag::latex)) != 0 ? kLatex : 0) |
        (parseInt(v.value(Tag::latexHinten)) != 0 ? kLatexHinten : 0) |
        (parseInt(v.value(Tag::PruefeEingabe)) != 0 ? kPruefeEingabe : 0));
    if (!v.abfrageValues.empty()) {
        Abfrage* at = nullptr;
        e.historyStart = history_.allocate(v.abfrageValues.size(), at);
        e.historyCount = static_cast<std::uint32_t>(v.abfrageValues.size());
        for (const auto& a : v.abfrageValues)
            (at++)->fromValues(a[0], a[1]);
        updateDue(e);
    }
    cards_.push_back(e);
}

void CardStore::set(std::size_t pos, const Karte& card) {
    // Must come before the new entry is stored, since the old record can be measured only through
    // its old reference.
    dropRecord(cards_[pos]);
    cards_[pos] = encode(card);
    gatherIfWasteful();
}

void CardStore::erase(std::size_t first, std::size_t last) {
    // The range has to be counted as garbage before cards_ forgets the entries. The end, last, is
    // not removed.
    for (std::size_t i = first; i < last; ++i)
        dropRecord(cards_[i]);
    cards_.erase(cards_.begin() + static_cast<std::ptrdiff_t>(first),
                 cards_.begin() + static_cast<std::ptrdiff_t>(last));
    gatherIfWasteful();
}

void CardStore::insert(std::size_t at, std::span<const Karte> cards) {
    // All cards are encoded first and then inserted in one go, so the entries behind at move only
    // once.
    std::vector<Entry> entries;
    entries.reserve(cards.size());
    for (const Karte& k : cards)
        entries.push_back(encode(k));
    cards_.insert(cards_.begin() + static_cast<std::ptrdiff_t>(at), entries.begin(), entries.end());
}

void CardStore::append(CardStore&& other) {
    // A store without cards, storage or extra layouts takes the other over whole, which saves
    // shifting its references and mapping its layouts.
    if (cards_.empty() && recordGarbage_ == 0 && historyGarbage_ == 0 && history_.capacity() == 0 &&
        layouts_.size() == 1 && arena_.bytes() == 0) {
        *this = std::move(other);
        return;
    }
    // The blocks change owner without their texts being copied, and references into them move by
    // the returned shift. other keeps its entries and layouts for the loops below.
    const std::uint64_t shift = arena_.take(std::move(other.arena_));
    const std::uint32_t historyShift = history_.take(std::move(other.history_));
    // Maps the other store's layout indices to this one's. If its layout 2 equals layout 5 here,
    // layoutMap[2] is 5 and nothing is added.
    std::vector<std::uint32_t> layoutMap(other.layouts_.size());
    for (std::size_t i = 0; i < other.layouts_.size(); ++i)
        layoutMap[i] = layoutIndex(other.layouts_[i]);
    cards_.reserve(cards_.size() + other.cards_.size());
    for (Entry e : other.cards_) {
        // A record of 0 means no record and must stay 0; with the shift added it would point at
        // some other card's text.
        if (e.record)
            e.record += shift;
        if (e.historyCount)
            e.historyStart += historyShift;
        e.layoutVorne = layoutMap[e.layoutVorne];
        e.layoutHinten = layoutMap[e.layoutHinten];
        cards_.push_back(e);
    }
    recordGarbage_ += other.recordGarbage_;
    historyGarbage_ += other.historyGarbage_;
    // Its entries still refer to blocks it no longer owns, so it is reset to an empty store.
    other.clear();
}

// --- writing

// --- writing the card file

char* TextBuffer::room(std::size_t n) {
    // Grows to double the capacity or to what is needed, whichever is more: with 90 of 100 bytes
    // used, asking for 50 gives 200. Growing frees the old memory, so pointers from earlier calls
    // and views of the text end here.
    if (capacity_ - size_ < n) {
        const std::size_t grown = std::max(2 * capacity_, size_ + n);
        auto bigger = std::make_unique_for_overwrite<char[]>(grown);
        if (size_)
            std::memcpy(bigger.get(), data_.get(), size_);
        data_ = std::move(bigger);
        capacity_ = grown;
    }
    return data_.get() + size_;
}

void TextBuffer::append(std::string_view text) {
    char* p = room(text.size());
    if (!text.empty())
        std::memcpy(p, text.data(), text.size());
    commit(p + text.size());
}

namespace {

// The fixed texts of the written card, with CR LF line ends.
struct FileTexts {
    // Both follow the order of CardText, as writeFileText picks them by the same index as the
    // strings.
    std::array<std::string, kCardTextCount> open, close; // "<name>" CR LF, CR LF "</name>" CR LF
    std::array<std::array<std::string, 2>, 4> flags;     // whole elements, value 0 and 1
    std::string frageOpen = "<frage>\r\n", frageClose = "\r\n</frage>\r\n";
    std::string feldOpen = "<feld>\r\n", feldClose = "\r\n</feld>\r\n";

    FileTexts() {
        static constexpr std::string_view kNames[] = {
            "bildVorne", "bildHinten", "metaVorne", "metaHinten",   "soundVorne",  "soundHinten",
            "textVorne", "textHinten", "name",      "ueberschrift", "kartePlugin", "karteParam"};
        for (std::size_t i = 0; i < kCardTextCount; ++i) {
            open[i] = "<" + std::string(kNames[i]) + ">\r\n";
            close[i] = "\r\n</" + std::string(kNames[i]) + ">\r\n";
        }
        static constexpr std::string_view kFlags[] = {"schnell", "latex", "latexHinten",
                                                      "PruefeEingabe"};
        // f counts in the order of kFlags, and writeFileText relies on it: 0 is schnell, 1 latex,
        // 2 latexHinten, 3 PruefeEingabe.
        for (std::size_t f = 0; f < 4; ++f)
            for (int v = 0; v < 2; ++v)
                flags[f][static_cast<std::size_t>(v)] =
                    writeTag(kFlags[f], v ? "1" : "0"); // LF only here; made CR LF below
        for (auto& pair : flags)
            for (auto& t : pair) {
                std::string crlf;
                appendText(crlf, t, "\r\n");
                t = crlf;
            }
    }
};

const FileTexts& fileTexts() {
    // Built on the first call and shared from then on; the language makes sure that it happens
    // once even when several threads come at the same time.
    static const FileTexts texts;
    return texts;
}

char* put(char* p, std::string_view s) {
    if (!s.empty()) // an empty view may have no bytes at all
        std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

// The limit of 24 is not checked against the buffer, so the room must be there already. A 64 bit
// number takes at most 20 characters with its sign.
char* putNumber(char* p, std::int64_t v) {
    return std::to_chars(p, p + 24, v).ptr;
}

} // namespace

// Records up to this size reserve by the most text a byte can give.
constexpr std::size_t kMeasuredRecord = 64 * 1024;

// Appends one card to out. The cache belongs to one store and goes by layout index, so use a new
// one for another store or after an edit that may have gathered this one.
void CardStore::writeFileText(std::size_t pos, TextBuffer& out, FileTextCache& cache) const {
    const Entry& e = cards_[pos];
    RecordReader r(e.record ? arena_.at(e.record) : nullptr);
    if (r.mask() & kHasLineFeed) {
        // Line breaks inside values become CR LF as well: the card's own writer.
        std::string text = "<karte>\r\n";
        card(pos).appendTagText(text, "\r\n");
        text += "</karte>\r\n";
        out.append(text);
        return;
    }
    auto layoutText = [&](std::uint32_t index, bool back) -> const std::string& {
        const std::size_t slot = 2 * static_cast<std::size_t>(index) + (back ? 1 : 0);
        // The first growth makes slots for both sides of every layout: 3 layouts give 6 slots, and
        // the highest index 2 needs at most slot 5. The second call below therefore never resizes,
        // which would leave front pointing at freed memory.
        if (cache.layouts.size() <= slot)
            cache.layouts.resize(std::max(slot + 1, 2 * layouts_.size()));
        std::string& text = cache.layouts[slot];
        if (text.empty()) {
            const std::string_view tag = back ? "layoutHinten" : "layoutVorne";
            text.append("<").append(tag).append(">\r\n");
            layouts_[index].appendTagText(text, "\r\n");
            text.append("\r\n</").append(tag).append(">\r\n");
        }
        return text;
    };
    const std::string& front = layoutText(e.layoutVorne, false);
    const std::string& back = layoutText(e.layoutHinten, true);
    const auto history = answers(pos);
    // Every byte of the record gives at most 22 bytes of text (an empty table
    // line: 1 byte, "<frage>" CR LF CR LF "</frage>" CR LF), an answer at most
    // 128. A large record is measured instead: its values are written as they
    // are, so a card of megabytes takes room by what it writes, not 22 times.
    const std::size_t size = recordSize(e.record);
    // Up to 64 KiB a record is simply multiplied, at most about 1.4 MB of room. Above that the
    // bound is the record's own size plus 22 for each table line and 160 for each gap.
    std::size_t markup = 22 * size;
    if (size > kMeasuredRecord) {
        RecordReader m(e.record ? arena_.at(e.record) : nullptr);
        for (std::size_t i = 0; i < kCardTextCount; ++i)
            m.nextText(i);
        markup = size;
        const auto line = [&](std::string_view, std::size_t) { markup += 22; };
        m.lines(kHasFrage, line);
        m.lines(kHasFeld, line);
        m.gaps([&](const Luecke&, std::size_t) { markup += 160; });
    }
    // The 1024 covers the tags that every card has whatever its values. The writes below check
    // nothing, so an element added to the output needs its bytes counted here too.
    const std::size_t bound = 1024 + front.size() + back.size() + markup + 128 * history.size();
    const FileTexts& t = fileTexts();
    char* p = out.room(bound);
    p = put(p, "<karte>\r\n");
    std::array<std::string_view, kCardTextCount> texts;
    // All twelve strings are read now although the last two are written much later: in the record
    // they stand before the tables, and the reader cannot go back.
    for (std::size_t i = 0; i < kCardTextCount; ++i)
        texts[i] = r.nextText(i);
    // The file has its own order: ten strings, flags, tables, layouts, the last two strings, gaps,
    // answers. Empty strings are written too, as an open and a close tag with nothing between.
    for (std::size_t i = 0; i < 10; ++i) {
        p = put(p, t.open[i]);
        p = put(p, texts[i]);
        p = put(p, t.close[i]);
    }
    p = put(p, t.flags[0][e.flags & kSchnell ? 1 : 0]);
    p = put(p, t.flags[1][e.flags & kLatex ? 1 : 0]);
    p = put(p, t.flags[2][e.flags & kLatexHinten ? 1 : 0]);
    p = put(p, t.flags[3][e.flags & kPruefeEingabe ? 1 : 0]);
    r.lines(kHasFrage, [&](std::string_view l, std::size_t) {
        p = put(p, t.frageOpen);
        p = put(p, l);
        p = put(p, t.frageClose);
    });
    r.lines(kHasFeld, [&](std::string_view l, std::size_t) {
        p = put(p, t.feldOpen);
        p = put(p, l);
        p = put(p, t.feldClose);
    });
    p = put(p, front);
    p = put(p, back);
    for (std::size_t i = 10; i < kCardTextCount; ++i) {
        p = put(p, t.open[i]);
        p = put(p, texts[i]);
        p = put(p, t.close[i]);
    }
    r.gaps([&](const Luecke& g, std::size_t) {
        p = put(p, "<luecken>\r\n<start>\r\n");
        p = putNumber(p, g.start);
        p = put(p, "\r\n</start>\r\n<end>\r\n");
        p = putNumber(p, g.end);
        p = put(p, "\r\n</end>\r\n<verdecken>\r\n");
        p = put(p, g.verdecken ? "1" : "0");
        p = put(p, "\r\n</verdecken>\r\n\r\n</luecken>\r\n");
    });
    for (const Abfrage& a : history) {
        p = put(p, "<abfrage>\r\n<zeit>\r\n");
        p = putNumber(p, storedSeconds(a.zeit));
        p = put(p, "\r\n</zeit>\r\n<gewusst>\r\n");
        p = putNumber(p, a.gewusst);
        p = put(p, "\r\n</gewusst>\r\n\r\n</abfrage>\r\n");
    }
    p = put(p, "</karte>\r\n");
    // Until here out does not count the new bytes. Between room and commit nothing else may be
    // asked of out, since it could move the memory p points into.
    out.commit(p);
}

bool CardStore::sameCard(std::size_t pos, const CardStore& other, std::size_t otherPos) const {
    const Entry& a = cards_[pos];
    const Entry& b = other.cards_[otherPos];
    // Layouts are compared by value because each store numbers its own. The due time is left out,
    // as updateDue derives it from the answers compared below.
    if (a.nummer != b.nummer || a.typ != b.typ || a.flags != b.flags ||
        a.box.richtig != b.box.richtig || a.box.falsch != b.box.falsch ||
        a.box.serie != b.box.serie || !(layouts_[a.layoutVorne] == other.layouts_[b.layoutVorne]) ||
        !(layouts_[a.layoutHinten] == other.layouts_[b.layoutHinten]))
        return false;
    const auto ha = answers(pos);
    const auto hb = other.answers(otherPos);
    if (!std::equal(ha.begin(), ha.end(), hb.begin(), hb.end()))
        return false;
    const std::size_t na = recordSize(a.record);
    // Equal texts, tables and gaps give equal bytes, so the records need no decoding. With a size
    // of 0 neither card has a record, and the arena must not be asked for one.
    return na == other.recordSize(b.record) &&
           (na == 0 || std::memcmp(arena_.at(a.record), other.arena_.at(b.record), na) == 0);
}

// Cards are compared position by position, so the same cards in another order are not equal.
// Garbage and the place of records in the arena play no part.
bool operator==(const CardStore& a, const CardStore& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!a.sameCard(i, b, i))
            return false;
    return true;
}

} // namespace vokabrix
