#pragma once

// The time method's view of a card file, kept up to date card by card: each
// card's due time as its answers give it, the earliest card of those whose
// newest answer was missed and of those whose newest answer was known, and the
// new cards in the order of their numbers. An answer changes one entry; finding
// the card to learn next then reads a few entries instead of every card.

#include "common/Clock.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vokabrix {

class CardStore;

class DueIndex {
public:
    struct NewCard {
        std::int32_t nummer = 0;
        std::uint32_t position = 0;
        friend bool operator<(const NewCard& a, const NewCard& b) {
            return a.nummer != b.nummer ? a.nummer < b.nummer : a.position < b.position;
        }
    };

    void build(const CardStore& store);
    // The card at pos has changed (answers or number).
    void update(const CardStore& store, std::size_t pos);

    // The card with the least (due time, position) among the cards whose newest
    // answer was known (or missed); nothing when there is none.
    std::optional<std::size_t> earliest(bool known) const;
    Millis due(std::size_t pos) const { return due_[pos]; }
    // The new cards by (number, position).
    const std::vector<NewCard>& newCards() const { return new_; }

private:
    enum Category : std::uint8_t { kNew, kMissed, kKnown };
    static constexpr std::uint32_t kNone = UINT32_MAX;

    void setLeaf(std::size_t pos);
    std::uint32_t better(std::uint32_t a, std::uint32_t b) const;
    void combine(std::size_t node);

    std::size_t n_ = 0;
    std::vector<Millis> due_;
    std::vector<std::uint8_t> category_;
    // tree_[n_ + i] is card i; every node below n_ holds the best of its two
    // children, for missed [0] and known [1] cards.
    std::vector<std::array<std::uint32_t, 2>> tree_;
    std::vector<NewCard> new_;
};

} // namespace vokabrix
