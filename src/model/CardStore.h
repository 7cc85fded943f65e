#pragma once

// The cards of a card file in the compact form the card file keeps them in.
//
// A card's texts (the twelve strings, the table lines and the cloze gaps) are
// one record in an arena that belongs to the card file: empty strings take no
// byte, the others their length as a varint and their bytes. A card whose texts
// are all empty has no record. Answers stand in blocks shared by all cards,
// each card's answers one run in a block; side layouts in a table of the
// distinct ones, a card holding two indices into it. Everything else of a card
// (flags, number, type, box counters and the due time its answers give) is a
// fixed entry of 56 bytes.
//
// Karte is the value a caller reads and edits; the store turns a card into its
// compact form and back. Records and answer runs that an edit leaves behind
// are garbage until the store gathers its live parts again.

#include "common/Clock.h"
#include "model/Blocks.h"
#include "model/Karte.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vokabrix {

class LayoutValues;

// The string members of a card, in the order of the record.
enum class CardText : std::uint8_t {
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
    kartePlugin,
    karteParam,
    Count
};
inline constexpr std::size_t kCardTextCount = static_cast<std::size_t>(CardText::Count);

// The texts of the cards. References are never 0 (0 is "no record").
class CardArena {
public:
    std::uint64_t allocate(std::size_t n, char*& at) { return blocks_.allocate(n, at) + 1; }
    const char* at(std::uint64_t ref) const { return blocks_.at(ref - 1); }
    std::uint64_t take(CardArena&& other) { return blocks_.take(std::move(other.blocks_)); }
    std::size_t bytes() const { return blocks_.capacity(); }

private:
    Blocks<char, std::uint64_t, 40, 16 * 1024, 8u << 20> blocks_;
};

// The answers of the cards.
using AnswerPool = Blocks<Abfrage, std::uint32_t, 16, 256, 65536>;

// Bytes written front to back into memory that grows as needed and is not
// cleared before it is written.
class TextBuffer {
public:
    // Room for n bytes behind the text; commit then says where the text ends.
    char* room(std::size_t n);
    void commit(char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
    void append(std::string_view text);
    std::string_view view() const { return {data_.get(), size_}; }
    std::size_t size() const { return size_; }
    void clear() { size_ = 0; }

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// What the time method and the due counts need of a card.
struct CardDue {
    bool isNew = true;
    bool lastKnown = false; // the newest answer was known
    Millis due = 0;         // the due time; meaningful when not new
    std::int32_t nummer = 0;
};

class CardStore {
public:
    std::size_t size() const { return cards_.size(); }
    bool empty() const { return cards_.empty(); }
    void clear();
    void reserve(std::size_t count);

    // The whole card, as a value.
    Karte card(std::size_t pos) const;
    void push_back(const Karte& card);
    // A card from the members found in the written layout; with a prefix as
    // Karte::fromTagText has it.
    void pushLayout(const LayoutValues& values, std::string_view prefix);
    void set(std::size_t pos, const Karte& card);
    // Removes the cards [first, last).
    void erase(std::size_t first, std::size_t last);
    void insert(std::size_t at, std::span<const Karte> cards);
    // Moves the cards of other behind these.
    void append(CardStore&& other);

    std::int32_t nummer(std::size_t pos) const { return cards_[pos].nummer; }
    void setNummer(std::size_t pos, std::int32_t n) { cards_[pos].nummer = n; }
    void setTyp(std::size_t pos, std::optional<std::size_t> typ);
    std::string_view text(std::size_t pos, CardText member) const;
    std::span<const Abfrage> answers(std::size_t pos) const;
    CardDue due(std::size_t pos) const;
    void recordAnswer(std::size_t pos, Abfrage answer);
    void clearHistories();
    const SeitenLayout& layout(std::size_t pos, bool back) const;
    void setLayout(std::size_t pos, bool back, const SeitenLayout& layout);
    struct BoxCounters {
        std::int32_t richtig = 0, falsch = 0, serie = 0;
    };
    BoxCounters& counters(std::size_t pos) { return cards_[pos].box; }
    const BoxCounters& counters(std::size_t pos) const { return cards_[pos].box; }

    // The texts of the layouts, made once for a whole file.
    struct FileTextCache {
        std::vector<std::string> layouts; // [2 * index + back], empty until made
    };
    // The card's whole "karte" element as the card file holds it (CR LF).
    void writeFileText(std::size_t pos, TextBuffer& out, FileTextCache& cache) const;

    friend bool operator==(const CardStore& a, const CardStore& b);

private:
    struct Entry {
        std::uint64_t record = 0; // arena reference; 0: every text empty
        Millis due = 0;
        std::uint32_t historyStart = 0; // reference into history_
        std::uint32_t historyCount = 0;
        std::uint32_t layoutVorne = 0; // index into layouts_; 0 is the default layout
        std::uint32_t layoutHinten = 0;
        std::int32_t nummer = 0;
        std::uint32_t typ = 0; // type index + 1; 0: none
        BoxCounters box;
        std::uint8_t flags = 0;
    };
    static_assert(sizeof(Entry) <= 56, "the fixed part of a card");
    struct LayoutHash {
        std::size_t operator()(const SeitenLayout& l) const;
    };
    struct LayoutBitsEqual {
        bool operator()(const SeitenLayout& a, const SeitenLayout& b) const;
    };

    bool sameCard(std::size_t pos, const CardStore& other, std::size_t otherPos) const;
    Entry encode(const Karte& card);
    static void setTyp(Entry& e, std::optional<std::size_t> typ);
    std::uint32_t layoutIndex(const SeitenLayout& layout);
    void setHistory(Entry& e, std::span<const Abfrage> answers);
    void updateDue(Entry& e);
    std::size_t recordSize(std::uint64_t record) const;
    void dropRecord(const Entry& e);
    void gatherIfWasteful();

    std::vector<Entry> cards_;
    CardArena arena_;
    AnswerPool history_;
    std::vector<SeitenLayout> layouts_ = std::vector<SeitenLayout>(1); // [0]: the default
    // The layouts beyond the default one (which layoutIndex finds without it).
    std::unordered_map<SeitenLayout, std::uint32_t, LayoutHash, LayoutBitsEqual> layoutIndex_;
    std::size_t recordGarbage_ = 0;
    std::size_t historyGarbage_ = 0;
};

} // namespace vokabrix
