#include "learning/TimeMethod.h"

#include <algorithm>

namespace vokabrix {
namespace {

bool lastAnswerKnown(const Karte& card) {
    return !card.abfrage.empty() && card.abfrage.back().known();
}

} // namespace

bool isAvailable(const Karte& card, Millis now) {
    return card.isNew() || card.dueTime(now) < now;
}

bool timeMethodBefore(const Karte& a, const Karte& b, Millis now) {
    const bool aNew = a.isNew();
    const bool bNew = b.isNew();
    if (aNew && bNew)
        return a.nummer < b.nummer;
    if (aNew)
        return b.dueTime(now) > now;
    if (bNew)
        return a.dueTime(now) <= now;
    // vserie() > 0 exactly when the last answer was known.
    const bool aKnown = lastAnswerKnown(a);
    const bool bKnown = lastAnswerKnown(b);
    if (aKnown == bKnown)
        return a.dueTime(now) < b.dueTime(now);
    if (!aKnown)
        return a.dueTime(now) < now;
    return !(b.dueTime(now) < now);
}

TimeOrderKey timeOrderKey(const Karte& card, std::size_t position, Millis now) {
    if (card.isNew())
        return {3, card.nummer, position};
    const Millis due = card.dueTime(now);
    int group;
    if (lastAnswerKnown(card))
        group = due <= now ? 2 : 4;
    else
        // A missed card due exactly now has no consistent place in the pairwise
        // rules; it joins the cards that are not yet due.
        group = due < now ? 1 : 5;
    return {group, due, position};
}

std::vector<OrderedCard> timeMethodOrder(const Kartei& kartei, Millis now, Random& random) {
    const auto& cards = kartei.cards();
    std::vector<TimeOrderKey> keys;
    keys.reserve(cards.size());
    for (std::size_t i = 0; i < cards.size(); ++i)
        keys.push_back(timeOrderKey(cards[i], i, now));
    // Sorting by precomputed keys: each due time is worked out once, and the order
    // is a strict weak one, which the pairwise rules are not for every card.
    std::sort(keys.begin(), keys.end());

    if (kartei.randomOrder()) {
        auto first = std::find_if(keys.begin(), keys.end(),
                                  [](const TimeOrderKey& k) { return k.group == 3; });
        auto last =
            std::find_if(first, keys.end(), [](const TimeOrderKey& k) { return k.group != 3; });
        if (last - first >= 2)
            shuffle(first, last, random);
    }

    std::vector<OrderedCard> order;
    order.reserve(keys.size());
    for (const auto& k : keys)
        order.push_back({k.position, k.group == 3 || k.value < now});
    return order;
}

std::optional<TimePick> pickTimeMethodCard(const Kartei& kartei, Millis now, Random& random) {
    if (kartei.empty())
        return std::nullopt;
    // Only the first card of the order is needed: one pass finds it. The new cards
    // are still put in order and shuffled, so that the generator advances exactly
    // as with the whole order.
    const auto& cards = kartei.cards();
    const bool shuffled = kartei.randomOrder();
    std::vector<TimeOrderKey> newCards;
    TimeOrderKey first = timeOrderKey(cards[0], 0, now);
    bool any = false;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const TimeOrderKey key = i == 0 ? first : timeOrderKey(cards[i], i, now);
        any = any || key.group == 3 || key.value < now;
        if (key < first)
            first = key;
        if (shuffled && key.group == 3)
            newCards.push_back(key);
    }
    if (newCards.size() >= 2) {
        std::sort(newCards.begin(), newCards.end());
        shuffle(newCards.begin(), newCards.end(), random);
        if (first.group == 3)
            first = newCards.front();
    }
    return TimePick{first.position, any};
}

bool answeredInTime(const Karte& card, Millis turnStart, Millis frontClosed) {
    return !card.schnell || subMillis(frontClosed, turnStart) < kQuickCardLimit;
}

} // namespace vokabrix
