#pragma once

#include "common/AtomicFile.h"
#include "model/CardStore.h"
#include "model/DueIndex.h"
#include "model/Karte.h"
#include "model/Kartentyp.h"

#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vokabrix {

// The box system's packet and pool. They hold positions in the card list; every
// change of the card list (adding, deleting, cutting, pasting, loading, clearing)
// empties them, so they never point at a card that is gone. Replacing a card in
// place keeps them.
struct BoxState {
    std::vector<std::size_t> paket;
    std::vector<std::size_t> vorrat;
    std::optional<std::size_t> paketPos;
    std::int32_t durchgang = 0;
    std::int32_t paketGroesse = 4;
    std::int32_t schwelle = 1;

    friend bool operator==(const BoxState&, const BoxState&) = default;
};

// Counts of cards by due time, in the order the statistics show them.
struct DueCounts {
    std::int64_t dueNow = 0;
    std::int64_t withinDay = 0;
    std::int64_t withinTwoWeeks = 0;
    std::int64_t later = 0;
    std::int64_t neverAsked = 0;

    friend bool operator==(const DueCounts&, const DueCounts&) = default;
};

// Adds one card to the counts by its due time, seen at the moment t.
void countDue(const CardDue& card, Millis t, DueCounts& counts);

// A copy of a card, or nothing where there is no card; compares equal to
// nullptr when it holds nothing. Read only: Kartei's operations change cards.
class OptionalCard {
public:
    OptionalCard() = default;
    OptionalCard(std::nullopt_t) {}
    OptionalCard(Karte card) : card_(std::move(card)) {}

    explicit operator bool() const { return card_.has_value(); }
    bool has_value() const { return card_.has_value(); }
    const Karte& operator*() const& { return *card_; }
    const Karte operator*() && { return std::move(*card_); }
    const Karte* operator->() const { return &*card_; }
    const Karte& value() const { return card_.value(); }
    friend bool operator==(const OptionalCard& c, std::nullptr_t) { return !c.has_value(); }

private:
    std::optional<Karte> card_;
};

// The cards of a card file read as values: every element is a copy of the
// card, made as it is read. Kartei's operations change the cards.
class CardList {
public:
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Karte;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = const Karte;

        iterator() = default;
        iterator(const CardStore* store, std::size_t pos) : store_(store), pos_(pos) {}
        const Karte operator*() const { return store_->card(pos_); }
        iterator& operator++() {
            ++pos_;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++pos_;
            return old;
        }
        friend bool operator==(const iterator& a, const iterator& b) { return a.pos_ == b.pos_; }

    private:
        const CardStore* store_ = nullptr;
        std::size_t pos_ = 0;
    };
    using const_iterator = iterator;
    using value_type = Karte;
    using size_type = std::size_t;

    explicit CardList(const CardStore& store) : store_(&store) {}
    std::size_t size() const { return store_->size(); }
    bool empty() const { return store_->empty(); }
    const Karte operator[](std::size_t pos) const { return store_->card(pos); }
    const Karte at(std::size_t pos) const;
    const Karte front() const { return at(0); }
    const Karte back() const { return at(size() - 1); }
    iterator begin() const { return {store_, 0}; }
    iterator end() const { return {store_, store_->size()}; }
    operator std::vector<Karte>() const { return {begin(), end()}; }

    friend bool operator==(const CardList& a, const CardList& b) { return *a.store_ == *b.store_; }
    friend bool operator==(const CardList& a, const std::vector<Karte>& b);

private:
    const CardStore* store_;
};

struct SaveOptions {
    bool sync = true; // fsync before the rename
};

// The open card file in memory.
class Kartei {
public:
    Kartei() = default;

    // --- stored members
    // The cards as values, copied as they are read (for reading a few, or all
    // once; single members are read faster with the functions below).
    CardList cards() const { return CardList(store_); }
    std::size_t size() const { return store_.size(); }
    bool empty() const { return store_.empty(); }
    const std::vector<Kartentyp>& cardTypes() const { return typen_; }
    const std::vector<Zuordnung>& assignments() const { return zuordnungen_; }
    std::int32_t maxNumber() const { return maxNumber_; }
    void setMaxNumber(std::int32_t n) { maxNumber_ = n; }
    bool randomOrder() const { return karteiZufall_; }
    void setRandomOrder(bool random) { karteiZufall_ = random; }
    std::int32_t nextNumber() const { return naechsteNummer_; }

    // --- file
    // Adds the file's contents; false (and nothing changed) when it cannot be read
    // (error, when given, then says why in German). Reads through the file gate
    // of common/MediaFile.h: a FIFO, device or oversized file is refused.
    bool load(const std::string& path, std::string_view prefix = {}, std::string* error = nullptr);
    // Card files from this size on are read by two threads, each taking one
    // half (default 4 MiB; tests set it lower to read small files that way).
    static void setTwoPartMinimum(std::size_t bytes);
    // Adds the contents of a card file held in memory.
    void loadFromBytes(std::string_view bytes, std::string_view prefix = {});
    // Writes the card file safely (temporary file, then rename; see
    // common/AtomicFile.h); false on any failure, leaving the previous file as it
    // was. error, when given, tells a read-only file from other failures.
    bool save(const std::string& path, SaveOptions options = {}, WriteError* error = nullptr) const;
    // The exact bytes save writes.
    std::string toBytes() const;

    // --- operations
    void clear();
    void addCard(const Karte& card);
    // The same for many cards at once, moved in.
    void addCards(std::vector<Karte>&& cards);
    // A copy of the card at pos; nothing when there is none.
    OptionalCard cardAt(std::int64_t pos) const;
    Karte cardCopyAt(std::int64_t pos) const;
    // Puts a card in place of the one at pos (an edit); the card keeps its number.
    bool replaceCard(std::int64_t pos, const Karte& card);
    // Changes the card at pos: change gets a copy of it and may change anything,
    // the number too; the copy then takes the card's place. False (and change not
    // called) when there is no card at pos.
    template <class Change> bool updateCard(std::int64_t pos, Change&& change) {
        if (!validPosition(pos))
            return false;
        Karte card = store_.card(static_cast<std::size_t>(pos));
        change(card);
        storeCard(static_cast<std::size_t>(pos), card);
        return true;
    }
    // The learning runs' changes of one card, without copying it.
    bool recordAnswer(std::int64_t pos, bool known, Millis at);
    bool recordAnswer(std::int64_t pos, bool known) { return recordAnswer(pos, known, now()); }
    bool setLayout(std::int64_t pos, bool back, const SeitenLayout& layout);
    // The box system's counters of the card at pos (pos must be valid).
    CardStore::BoxCounters& boxCounters(std::size_t pos) { return store_.counters(pos); }
    const CardStore::BoxCounters& boxCounters(std::size_t pos) const {
        return store_.counters(pos);
    }
    // One member of the card at pos, read in place (pos must be valid).
    std::string_view cardText(std::size_t pos, CardText member) const {
        return store_.text(pos, member);
    }
    std::span<const Abfrage> answers(std::size_t pos) const { return store_.answers(pos); }
    const SeitenLayout& layout(std::size_t pos, bool back) const {
        return store_.layout(pos, back);
    }
    CardDue cardDue(std::size_t pos) const { return store_.due(pos); }
    // The time method's index of the cards, built when first asked for and then
    // kept up to date with every change.
    const DueIndex& dueIndex() const;
    void deleteRange(std::int64_t first, std::int64_t last);
    void copyRange(std::int64_t first, std::int64_t last);
    void cutRange(std::int64_t first, std::int64_t last);
    void paste(std::int64_t pos);
    void renumber();
    void addReversed();
    void resetTimeMethod();

    const std::vector<Karte>& clipboard() const { return ablage_; }
    // Takes over the cards cut or copied in other: the clipboard stays when
    // another card file is opened.
    void takeClipboard(Kartei& other) { ablage_ = std::move(other.ablage_); }

    // Browse cursor; the card shown stands at cursor() - 1.
    OptionalCard nextCard();
    OptionalCard previousCard();
    void resetCursor() { blaetterPos_ = 0; }
    std::int32_t cursor() const { return blaetterPos_; }

    DueCounts dueCounts() const;
    // The due counts of a card file on disk, as dueCounts after load would give
    // them, without building the cards; nothing when it cannot be read.
    static std::optional<DueCounts> dueCountsOfFile(const std::string& path);

    // The cards in their compact form (the writer and the recovery copy).
    const CardStore& store() const { return store_; }

    BoxState& box() { return box_; }
    const BoxState& box() const { return box_; }

    struct FileContents;

private:
    void takeContents(FileContents& contents);
    void loadAnyText(std::string_view bytes, std::string_view prefix);
    bool validRange(std::int64_t first, std::int64_t last) const;
    bool validPosition(std::int64_t pos) const {
        return pos >= 0 && static_cast<std::uint64_t>(pos) < store_.size();
    }
    void storeCard(std::size_t pos, const Karte& card);
    void cardChanged(std::size_t pos);
    void cardListChanged();
    void numberFrom(std::size_t first);

    CardStore store_;
    mutable DueIndex dueIndex_;
    mutable bool dueIndexBuilt_ = false;
    std::vector<Kartentyp> typen_;
    std::vector<Zuordnung> zuordnungen_;
    std::int32_t maxNumber_ = 0;
    bool karteiZufall_ = false;
    std::int32_t naechsteNummer_ = 0;
    std::int32_t blaetterPos_ = 0;
    std::vector<Karte> ablage_;
    BoxState box_;
};

} // namespace vokabrix
