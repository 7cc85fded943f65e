/*
 * Ranks card positions by due time in a binary tree held in an array, so that the earliest missed
 * and the earliest known card stand at the root, and keeps the new cards apart in a sorted list.
 * build fills both from the store. update then replaces one card's entry and recomputes the nodes
 * above it, so it relies on an earlier build over the same number of cards.
 */
#include "model/DueIndex.h"

#include "model/CardStore.h"

#include <algorithm>
#include <stdexcept>

namespace vokabrix {

std::uint32_t DueIndex::better(std::uint32_t a, std::uint32_t b) const {
    if (a == kNone)
        return b;
    if (b == kNone)
        return a;
    if (due_[a] != due_[b])
        return due_[a] < due_[b] ? a : b;
    // Equal due times go to the lower position, so the winner does not depend on which child holds
    // it.
    return a < b ? a : b;
}

void DueIndex::combine(std::size_t node) {
    const auto& l = tree_[2 * node];
    const auto& r = tree_[2 * node + 1];
    tree_[node] = {better(l[0], r[0]), better(l[1], r[1])};
}

void DueIndex::setLeaf(std::size_t pos) {
    const auto p = static_cast<std::uint32_t>(pos);
    tree_[n_ + pos] = {category_[pos] == kMissed ? p : kNone, category_[pos] == kKnown ? p : kNone};
}

void DueIndex::build(const CardStore& store) {
    n_ = store.size();
    // kNone marks an empty slot in the tree, so each position must stay below it.
    if (n_ >= kNone)
        throw std::length_error("due index");
    due_.assign(n_, 0);
    category_.assign(n_, kNew);
    new_.clear();
    for (std::size_t i = 0; i < n_; ++i) {
        const CardDue d = store.due(i);
        due_[i] = d.due;
        if (d.isNew)
            new_.push_back({d.nummer, static_cast<std::uint32_t>(i)});
        else
            category_[i] = d.lastKnown ? kKnown : kMissed;
    }
    std::sort(new_.begin(), new_.end());
    tree_.assign(2 * std::max<std::size_t>(n_, 1), {kNone, kNone});
    for (std::size_t i = 0; i < n_; ++i)
        setLeaf(i);
    // Children have higher indices than their parent, so counting down finds both ready. With
    // three cards the leaves are 3 to 5, node 2 takes 4 and 5, and node 1 takes 2 and 3.
    for (std::size_t node = n_; node-- > 1;)
        combine(node);
}

void DueIndex::update(const CardStore& store, std::size_t pos) {
    const CardDue d = store.due(pos);
    const auto p = static_cast<std::uint32_t>(pos);
    if (category_[pos] == kNew) {
        // Searched by position, because the card's number may have changed since its entry was
        // sorted in.
        const auto it = std::find_if(new_.begin(), new_.end(),
                                     [p](const NewCard& c) { return c.position == p; });
        if (it != new_.end())
            new_.erase(it);
    }
    due_[pos] = d.due;
    category_[pos] = d.isNew ? kNew : d.lastKnown ? kKnown : kMissed;
    if (d.isNew) {
        const NewCard c{d.nummer, p};
        new_.insert(std::upper_bound(new_.begin(), new_.end(), c), c);
    }
    setLeaf(pos);
    // With a single card the leaf is itself the root, so the loop starts at 0 and does not run.
    for (std::size_t node = (n_ + pos) / 2; node >= 1; node /= 2)
        combine(node);
}

std::optional<std::size_t> DueIndex::earliest(bool known) const {
    if (n_ == 0)
        return std::nullopt;
    const std::uint32_t best = tree_[1][known ? 1 : 0];
    if (best == kNone)
        return std::nullopt;
    return best;
}

} // namespace vokabrix
