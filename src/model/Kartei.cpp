/*
 * Edits the open card list and keeps what is derived from it in step: the running numbers, the box
 * system's positions and the due index. Operations that add, remove or move cards change the store
 * first and then call cardListChanged, which drops both the box state and the index. Changes to
 * one card go through cardChanged, which only refreshes that card's index entry. The index is
 * built again on the next call of dueIndex. Positions from callers are checked before they are
 * cast to unsigned.
 */
#include "model/Kartei.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace vokabrix {
namespace {

// Stops at the limits of the 32-bit range instead of overflowing; the sum is formed in 64 bits for
// that reason.
void increment(std::int32_t& counter, std::int64_t by = 1) {
    std::int64_t v = static_cast<std::int64_t>(counter) + by;
    counter = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace

const Karte CardList::at(std::size_t pos) const {
    if (pos >= size())
        throw std::out_of_range("card position");
    return store_->card(pos);
}

bool operator==(const CardList& a, const std::vector<Karte>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

// Positions held by the box and the index may now mean other cards, so both are dropped. The fresh
// BoxState also puts packet size and threshold back to their defaults.
void Kartei::cardListChanged() {
    box_ = BoxState{};
    dueIndexBuilt_ = false;
}

// An index that is not built needs no update, as building it reads the current cards anyway.
void Kartei::cardChanged(std::size_t pos) {
    if (dueIndexBuilt_)
        dueIndex_.update(store_, pos);
}

const DueIndex& Kartei::dueIndex() const {
    if (!dueIndexBuilt_) {
        dueIndex_.build(store_);
        dueIndexBuilt_ = true;
    }
    return dueIndex_;
}

void Kartei::clear() {
    store_.clear();
    typen_.clear();
    zuordnungen_.clear();
    maxNumber_ = 0;
    naechsteNummer_ = 0;
    blaetterPos_ = 0;
    cardListChanged();
}

// Gives the cards from first to the end consecutive numbers, going on from naechsteNummer_;
// whatever numbers they brought along are overwritten.
void Kartei::numberFrom(std::size_t first) {
    for (std::size_t i = first; i < store_.size(); ++i) {
        store_.setNummer(i, naechsteNummer_);
        increment(naechsteNummer_);
    }
}

void Kartei::addCard(const Karte& card) {
    store_.push_back(card);
    numberFrom(store_.size() - 1);
    increment(maxNumber_);
    cardListChanged();
}

void Kartei::addCards(std::vector<Karte>&& cards) {
    const std::size_t first = store_.size();
    store_.reserve(first + cards.size());
    for (const Karte& card : cards) {
        store_.push_back(card);
        increment(maxNumber_);
    }
    cards.clear();
    numberFrom(first);
    cardListChanged();
}

OptionalCard Kartei::cardAt(std::int64_t pos) const {
    if (!validPosition(pos))
        return std::nullopt;
    return store_.card(static_cast<std::size_t>(pos));
}

Karte Kartei::cardCopyAt(std::int64_t pos) const {
    return validPosition(pos) ? store_.card(static_cast<std::size_t>(pos)) : Karte{};
}

// The card's own nummer is stored too, which lets updateCard change it; replaceCard puts the old
// one back.
void Kartei::storeCard(std::size_t pos, const Karte& card) {
    store_.set(pos, card);
    cardChanged(pos);
}

bool Kartei::replaceCard(std::int64_t pos, const Karte& card) {
    if (!validPosition(pos))
        return false;
    const auto at = static_cast<std::size_t>(pos);
    const std::int32_t nummer = store_.nummer(at);
    store_.set(at, card);
    store_.setNummer(at, nummer);
    cardChanged(at);
    return true;
}

bool Kartei::recordAnswer(std::int64_t pos, bool known, Millis at) {
    if (!validPosition(pos))
        return false;
    store_.recordAnswer(static_cast<std::size_t>(pos), {at, known ? 100 : 0});
    cardChanged(static_cast<std::size_t>(pos));
    return true;
}

bool Kartei::setLayout(std::int64_t pos, bool back, const SeitenLayout& layout) {
    if (!validPosition(pos))
        return false;
    // The index does not depend on the layout, so it needs no update here.
    store_.setLayout(static_cast<std::size_t>(pos), back, layout);
    return true;
}

bool Kartei::validRange(std::int64_t first, std::int64_t last) const {
    // The first two tests ensure that last is not negative before it is cast to unsigned.
    return first >= 0 && first <= last && static_cast<std::uint64_t>(last) < store_.size();
}

void Kartei::deleteRange(std::int64_t first, std::int64_t last) {
    if (!validRange(first, last))
        return;
    // last is inclusive here, while erase takes the position after the end. The remaining cards
    // keep their numbers, gaps included.
    store_.erase(static_cast<std::size_t>(first), static_cast<std::size_t>(last) + 1);
    cardListChanged();
}

void Kartei::copyRange(std::int64_t first, std::int64_t last) {
    if (!validRange(first, last))
        return;
    ablage_.clear();
    ablage_.reserve(static_cast<std::size_t>(last - first + 1));
    for (auto i = static_cast<std::size_t>(first); i <= static_cast<std::size_t>(last); ++i)
        ablage_.push_back(store_.card(i));
}

void Kartei::cutRange(std::int64_t first, std::int64_t last) {
    if (validRange(first, last)) {
        copyRange(first, last);
        deleteRange(first, last);
    }
    // Closes the gap in the numbers that deleteRange leaves.
    renumber();
}

// Inserts before pos. Zero or less means the front, and a position past the end appends: 25 in a
// list of 10 cards becomes 10. The clipboard is kept, so the same cards can be pasted again.
void Kartei::paste(std::int64_t pos) {
    std::size_t at = 0;
    if (pos > 0 && !store_.empty())
        at = std::min<std::uint64_t>(static_cast<std::uint64_t>(pos), store_.size());
    store_.insert(at, ablage_);
    increment(maxNumber_, static_cast<std::int64_t>(ablage_.size()));
    renumber();
    cardListChanged();
}

void Kartei::renumber() {
    naechsteNummer_ = 0;
    numberFrom(0);
    // The index sorts new cards by number, so it is out of date now. The positions are unchanged,
    // so the box state may stay.
    dueIndexBuilt_ = false;
}

void Kartei::addReversed() {
    // Taken before the loop, because addCard makes the list longer and the copies must not be
    // reversed again.
    const std::size_t count = store_.size();
    store_.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        Karte card = store_.card(i);
        card.reverseSides();
        addCard(card);
    }
}

void Kartei::resetTimeMethod() {
    store_.clearHistories();
    dueIndexBuilt_ = false;
}

OptionalCard Kartei::nextCard() {
    if (store_.empty())
        return std::nullopt;
    if (blaetterPos_ >= 0 && static_cast<std::size_t>(blaetterPos_) < store_.size()) {
        const auto at = static_cast<std::size_t>(blaetterPos_);
        increment(blaetterPos_);
        return store_.card(at);
    }
    // Past the last card, browsing starts over: the first card is shown and the cursor moves to 1.
    blaetterPos_ = 1;
    return store_.card(0);
}

OptionalCard Kartei::previousCard() {
    if (store_.empty())
        return std::nullopt;
    // The cursor stands one past the card shown, so two steps back and one forward show the card
    // before it: from cursor 3, card 2 shown, it goes to 1, shows card 1 and ends at 2. At the
    // first card it stays there and does not wrap to the end.
    blaetterPos_ = std::max<std::int32_t>(0, blaetterPos_ - 2);
    return nextCard();
}

void countDue(const CardDue& card, Millis t, DueCounts& counts) {
    if (card.isNew) {
        ++counts.neverAsked;
        return;
    }
    const Millis due = card.due;
    // Limits are exclusive and tested in rising order. Overdue cards count as due now; a card due
    // in exactly 30 seconds falls into the next group.
    if (due < addMillis(t, 30 * kSecond))
        ++counts.dueNow;
    else if (due < addMillis(t, 24 * kHour))
        ++counts.withinDay;
    else if (due < addMillis(t, 336 * kHour))
        ++counts.withinTwoWeeks;
    else
        ++counts.later;
}

DueCounts Kartei::dueCounts() const {
    DueCounts counts;
    // Read once, so that all cards are judged against the same moment.
    const Millis t = vokabrix::now();
    for (std::size_t i = 0; i < store_.size(); ++i)
        countDue(store_.due(i), t, counts);
    return counts;
}

} // namespace vokabrix
