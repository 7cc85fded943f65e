/*
 * Picks the next card to ask from a shuffled packet and drops cards from it as answers are
 * counted. pickBoxCard advances the packet position or refills an empty packet from the pool;
 * currentBoxCard reads that position without moving it, and recordBoxAnswer acts on the card it
 * names, so a pick has to come before an answer. The shared state is in Kartei::box() and holds
 * positions in the card list, not cards.
 */
#include "learning/BoxSystem.h"

#include <algorithm>
#include <cstdint>

namespace vokabrix {
namespace {

// The packet and pool hold positions; the card file resets them when its list
// changes. Should they still point past the end, start afresh rather than
// reach outside the list.
void dropStaleState(Kartei& kartei) {
    BoxState& box = kartei.box();
    const std::size_t size = kartei.size();
    auto stale = [size](std::size_t p) { return p >= size; };
    if (std::any_of(box.paket.begin(), box.paket.end(), stale) ||
        std::any_of(box.vorrat.begin(), box.vorrat.end(), stale)) {
        box.paket.clear();
        box.vorrat.clear();
        box.paketPos.reset();
        // With 0 the next refill counts as the first pass again, which draws at random.
        box.durchgang = 0;
    }
}

std::int64_t strength(const CardStore::BoxCounters& card) {
    return static_cast<std::int64_t>(card.serie) - static_cast<std::int64_t>(card.falsch);
}

void refill(Kartei& kartei, Random& random) {
    BoxState& box = kartei.box();
    if (box.vorrat.empty()) {
        for (std::size_t i = 0; i < kartei.size(); ++i)
            box.vorrat.push_back(i);
        if (box.durchgang < INT32_MAX)
            ++box.durchgang;
    }
    // In the first pass drawn cards do not return to the pool, so each card is drawn once before
    // the pool is rebuilt for the second pass.
    if (box.durchgang < 2) {
        shuffle(box.vorrat.begin(), box.vorrat.end(), random);
    } else {
        // Strongest first, so that the weakest cards stand at the end of the pool.
        std::stable_sort(
            box.vorrat.begin(), box.vorrat.end(), [&kartei](std::size_t a, std::size_t b) {
                // Drawing starts at the back: serie 3 with falsch 1 gives 2, serie 0 with falsch 4
                // gives -4, so the second card is drawn first.
                return strength(kartei.boxCounters(a)) > strength(kartei.boxCounters(b));
            });
    }
    while (static_cast<std::int64_t>(box.paket.size()) < box.paketGroesse && !box.vorrat.empty()) {
        box.paket.push_back(box.vorrat.back());
        box.vorrat.pop_back();
    }
    // From the second pass on drawn cards go back, so the pool keeps the whole list and each
    // refill draws the weakest of all cards.
    if (box.durchgang > 1)
        box.vorrat.insert(box.vorrat.end(), box.paket.begin(), box.paket.end());
    shuffle(box.paket.begin(), box.paket.end(), random);
    box.paketPos = 0;
}

} // namespace

std::optional<std::size_t> pickBoxCard(Kartei& kartei, Random& random) {
    if (kartei.empty())
        return std::nullopt;
    dropStaleState(kartei);
    BoxState& box = kartei.box();
    if (!box.paket.empty())
        box.paketPos = box.paketPos ? *box.paketPos + 1 : 0;
    else
        refill(kartei, random);
    if (box.paket.empty()) // a packet size of 0 or less
        return std::nullopt;
    if (*box.paketPos >= box.paket.size()) {
        shuffle(box.paket.begin(), box.paket.end(), random);
        box.paketPos = 0;
    }
    return box.paket[*box.paketPos];
}

std::optional<std::size_t> currentBoxCard(const Kartei& kartei) {
    const BoxState& box = kartei.box();
    if (!box.paketPos || *box.paketPos >= box.paket.size())
        return std::nullopt;
    const std::size_t position = box.paket[*box.paketPos];
    if (position >= kartei.size())
        return std::nullopt;
    return position;
}

void recordBoxAnswer(Kartei& kartei, bool known) {
    const auto position = currentBoxCard(kartei);
    if (!position)
        return;
    kartei.updateCard(static_cast<std::int64_t>(*position), [known](Karte& card) {
        if (known)
            card.countRight();
        else
            card.countWrong();
    });
    // Read after updateCard, so that the answer just counted is included. With a schwelle of 2, a
    // serie of 3 leaves the packet and a serie of 2 stays.
    const CardStore::BoxCounters& card = kartei.boxCounters(*position);
    BoxState& box = kartei.box();
    if (card.serie > box.schwelle)
        box.paket.erase(box.paket.begin() + static_cast<std::ptrdiff_t>(*box.paketPos));
}

} // namespace vokabrix
