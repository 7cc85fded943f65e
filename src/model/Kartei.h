#pragma once

#include "common/AtomicFile.h"
#include "model/Karte.h"
#include "model/Kartentyp.h"

#include <cstdint>
#include <optional>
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
void countDue(const Karte& card, Millis t, DueCounts& counts);

struct SaveOptions {
    bool sync = true; // fsync before the rename
};

// The open card file in memory.
class Kartei {
public:
    Kartei() = default;

    // --- stored members
    const std::vector<Karte>& cards() const { return karten_; }
    std::size_t size() const { return karten_.size(); }
    bool empty() const { return karten_.empty(); }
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
    Karte* cardAt(std::int64_t pos);
    const Karte* cardAt(std::int64_t pos) const;
    Karte cardCopyAt(std::int64_t pos) const;
    // Puts a card in place of the one at pos (an edit); the card keeps its number.
    bool replaceCard(std::int64_t pos, const Karte& card);
    void deleteRange(std::int64_t first, std::int64_t last);
    void copyRange(std::int64_t first, std::int64_t last);
    void cutRange(std::int64_t first, std::int64_t last);
    void paste(std::int64_t pos);
    void renumber();
    void addReversed();
    void resetTimeMethod();

    const std::vector<Karte>& clipboard() const { return ablage_; }

    // Browse cursor.
    const Karte* nextCard();
    const Karte* previousCard();
    void resetCursor() { blaetterPos_ = 0; }
    std::int32_t cursor() const { return blaetterPos_; }

    DueCounts dueCounts() const;
    // The due counts of a card file on disk, as dueCounts after load would give
    // them, without building the cards; nothing when it cannot be read.
    static std::optional<DueCounts> dueCountsOfFile(const std::string& path);

    BoxState& box() { return box_; }
    const BoxState& box() const { return box_; }

    struct FileContents;

private:
    void takeContents(FileContents& contents);
    void loadAnyText(std::string_view bytes, std::string_view prefix);
    bool validRange(std::int64_t first, std::int64_t last) const;
    void cardListChanged();
    void appendLoaded(Karte&& card);

    std::vector<Karte> karten_;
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
