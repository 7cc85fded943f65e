#include "model/Kartei.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace vokabrix {
namespace {

void increment(std::int32_t& counter, std::int64_t by = 1) {
    std::int64_t v = static_cast<std::int64_t>(counter) + by;
    counter = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace

void Kartei::cardListChanged() {
    box_ = BoxState{};
}

void Kartei::clear() {
    karten_.clear();
    typen_.clear();
    zuordnungen_.clear();
    maxNumber_ = 0;
    naechsteNummer_ = 0;
    blaetterPos_ = 0;
    box_ = BoxState{};
}

void Kartei::appendLoaded(Karte&& card) {
    card.nummer = naechsteNummer_;
    increment(naechsteNummer_);
    karten_.push_back(std::move(card));
}

void Kartei::addCard(const Karte& card) {
    Karte copy = card;
    appendLoaded(std::move(copy));
    increment(maxNumber_);
    cardListChanged();
}

void Kartei::addCards(std::vector<Karte>&& cards) {
    const std::size_t first = karten_.size();
    if (karten_.empty()) {
        karten_ = std::move(cards);
    } else {
        karten_.reserve(karten_.size() + cards.size());
        std::move(cards.begin(), cards.end(), std::back_inserter(karten_));
    }
    cards.clear();
    for (std::size_t i = first; i < karten_.size(); ++i) {
        karten_[i].nummer = naechsteNummer_;
        increment(naechsteNummer_);
        increment(maxNumber_);
    }
    cardListChanged();
}

Karte* Kartei::cardAt(std::int64_t pos) {
    if (pos < 0 || static_cast<std::uint64_t>(pos) >= karten_.size())
        return nullptr;
    return &karten_[static_cast<std::size_t>(pos)];
}

const Karte* Kartei::cardAt(std::int64_t pos) const {
    return const_cast<Kartei*>(this)->cardAt(pos);
}

Karte Kartei::cardCopyAt(std::int64_t pos) const {
    const Karte* card = cardAt(pos);
    return card ? *card : Karte{};
}

bool Kartei::replaceCard(std::int64_t pos, const Karte& card) {
    Karte* target = cardAt(pos);
    if (!target)
        return false;
    std::int32_t nummer = target->nummer;
    *target = card;
    target->nummer = nummer;
    return true;
}

bool Kartei::validRange(std::int64_t first, std::int64_t last) const {
    return first >= 0 && first <= last && static_cast<std::uint64_t>(last) < karten_.size();
}

void Kartei::deleteRange(std::int64_t first, std::int64_t last) {
    if (!validRange(first, last))
        return;
    karten_.erase(karten_.begin() + first, karten_.begin() + last + 1);
    cardListChanged();
}

void Kartei::copyRange(std::int64_t first, std::int64_t last) {
    if (!validRange(first, last))
        return;
    ablage_.assign(karten_.begin() + first, karten_.begin() + last + 1);
}

void Kartei::cutRange(std::int64_t first, std::int64_t last) {
    if (validRange(first, last)) {
        copyRange(first, last);
        deleteRange(first, last);
    }
    renumber();
}

void Kartei::paste(std::int64_t pos) {
    std::size_t at = 0;
    if (pos > 0 && !karten_.empty())
        at = std::min<std::uint64_t>(static_cast<std::uint64_t>(pos), karten_.size());
    karten_.insert(karten_.begin() + static_cast<std::ptrdiff_t>(at), ablage_.begin(),
                   ablage_.end());
    increment(maxNumber_, static_cast<std::int64_t>(ablage_.size()));
    renumber();
    cardListChanged();
}

void Kartei::renumber() {
    naechsteNummer_ = 0;
    for (auto& card : karten_) {
        card.nummer = naechsteNummer_;
        increment(naechsteNummer_);
    }
}

void Kartei::addReversed() {
    const std::vector<Karte> snapshot = karten_;
    karten_.reserve(karten_.size() * 2);
    for (Karte card : snapshot) {
        card.reverseSides();
        addCard(card);
    }
}

void Kartei::resetTimeMethod() {
    for (auto& card : karten_)
        card.clearHistory();
}

const Karte* Kartei::nextCard() {
    if (karten_.empty())
        return nullptr;
    if (blaetterPos_ >= 0 && static_cast<std::size_t>(blaetterPos_) < karten_.size()) {
        const Karte* card = &karten_[static_cast<std::size_t>(blaetterPos_)];
        increment(blaetterPos_);
        return card;
    }
    blaetterPos_ = 1;
    return &karten_.front();
}

const Karte* Kartei::previousCard() {
    if (karten_.empty())
        return nullptr;
    blaetterPos_ = std::max<std::int32_t>(0, blaetterPos_ - 2);
    return nextCard();
}

void countDue(const Karte& card, Millis t, DueCounts& counts) {
    if (card.isNew()) {
        ++counts.neverAsked;
        return;
    }
    const Millis due = card.dueTime(t);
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
    const Millis t = vokabrix::now();
    for (const auto& card : karten_)
        countDue(card, t, counts);
    return counts;
}

} // namespace vokabrix
