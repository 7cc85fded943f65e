#include "learning/TimeMethod.h"

#include <algorithm>

namespace vokabrix {
namespace {

bool lastAnswerKnown(const Karte& card) {
    return !card.abfrage.empty() && card.abfrage.back().known();
}

TimeOrderKey keyOf(const CardDue& card, std::size_t position, Millis now) {
    if (card.isNew)
        return {3, card.nummer, position};
    int group;
    if (card.lastKnown)
        group = card.due <= now ? 2 : 4;
    else
        // A missed card due exactly now has no consistent place in the pairwise
        // rules; it joins the cards that are not yet due.
        group = card.due < now ? 1 : 5;
    return {group, card.due, position};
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
    const bool isNew = card.isNew();
    return keyOf({isNew, lastAnswerKnown(card), isNew ? 0 : card.dueTime(now), card.nummer},
                 position, now);
}

std::vector<OrderedCard> timeMethodOrder(const Kartei& kartei, Millis now, Random& random) {
    std::vector<TimeOrderKey> keys;
    keys.reserve(kartei.size());
    for (std::size_t i = 0; i < kartei.size(); ++i)
        keys.push_back(keyOf(kartei.cardDue(i), i, now));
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
    // The first card of the order from the card file's index: the earliest
    // missed card when it is due, else the earliest known card when it is due
    // at or before now, else the first new card, else the earliest known card,
    // else the earliest missed one.
    const DueIndex& index = kartei.dueIndex();
    const auto missed = index.earliest(false);
    const auto known = index.earliest(true);
    const auto& fresh = index.newCards();
    const bool missedDue = missed && index.due(*missed) < now;
    const bool anyAvailable = !fresh.empty() || missedDue || (known && index.due(*known) < now);
    // The new cards are shuffled also when another card comes first, so that
    // the generator advances exactly as with the whole order.
    std::size_t firstNew = 0;
    if (kartei.randomOrder() && fresh.size() >= 2)
        firstNew = static_cast<std::size_t>(shuffledFront(fresh.size(), random));
    std::size_t position;
    if (missedDue)
        position = *missed;
    else if (known && index.due(*known) <= now)
        position = *known;
    else if (!fresh.empty())
        position = fresh[firstNew].position;
    else if (known)
        position = *known;
    else
        position = *missed;
    return TimePick{position, anyAvailable};
}

bool answeredInTime(const Karte& card, Millis turnStart, Millis frontClosed) {
    return !card.schnell || subMillis(frontClosed, turnStart) < kQuickCardLimit;
}

} // namespace vokabrix
