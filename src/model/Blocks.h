#pragma once

// Items in blocks that never move, for the compact cards of a card file: a run
// of items stays where it was put until the blocks go. A reference is the
// block in the high bits and the run's start in it in the low OffsetBits bits.
// Blocks grow with the whole from First items up to Largest (which an offset
// must reach); a longer run gets a block of its own.

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace vokabrix {

template <class T, class Ref, unsigned OffsetBits, std::size_t First, std::size_t Largest>
class Blocks {
    static_assert(Largest <= (std::size_t{1} << OffsetBits));

public:
    Blocks() = default;
    Blocks(const Blocks& other) { *this = other; }
    // Blocks that are large enough are used again: a copy assigned to the same
    // card file again takes no fresh memory.
    Blocks& operator=(const Blocks& other) {
        if (this == &other)
            return *this;
        blocks_.resize(other.blocks_.size());
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            const Block& theirs = other.blocks_[i];
            Block& mine = blocks_[i];
            if (mine.capacity < theirs.used) {
                mine.data = std::make_unique_for_overwrite<T[]>(theirs.used);
                mine.capacity = theirs.used;
            }
            std::copy(theirs.data.get(), theirs.data.get() + theirs.used, mine.data.get());
            mine.used = theirs.used;
        }
        return *this;
    }
    Blocks(Blocks&&) noexcept = default;
    Blocks& operator=(Blocks&&) noexcept = default;

    // Room for a run of n items.
    Ref allocate(std::size_t n, T*& at) {
        if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < n) {
            const std::size_t grown = blocks_.empty() ? First : blocks_.back().capacity * 2;
            const std::size_t capacity = std::max(std::min(grown, Largest), n);
            if (blocks_.size() >= kMostBlocks || n > std::numeric_limits<Ref>::max())
                throw std::length_error("card storage");
            Block& b = blocks_.emplace_back();
            b.data = std::make_unique_for_overwrite<T[]>(capacity);
            b.capacity = capacity;
        }
        Block& b = blocks_.back();
        const auto ref = static_cast<Ref>((static_cast<Ref>(blocks_.size() - 1) << OffsetBits) |
                                          static_cast<Ref>(b.used));
        at = b.data.get() + b.used;
        b.used += n;
        return ref;
    }
    const T* at(Ref ref) const {
        return blocks_[ref >> OffsetBits].data.get() + (ref & kOffsetMask);
    }
    // Puts an item behind the run of count items at ref, in place; false when
    // the run does not end the block's used part or the block is full.
    bool extend(Ref ref, std::size_t count, const T& item) {
        Block& b = blocks_[ref >> OffsetBits];
        if ((ref & kOffsetMask) + count != b.used || b.used == b.capacity)
            return false;
        b.data[b.used++] = item;
        return true;
    }
    // Moves the blocks of other behind these; a reference of other then is its
    // reference plus the returned value.
    Ref take(Blocks&& other) {
        if (blocks_.size() + other.blocks_.size() > kMostBlocks)
            throw std::length_error("card storage");
        const auto shift = static_cast<Ref>(static_cast<Ref>(blocks_.size()) << OffsetBits);
        for (Block& b : other.blocks_)
            blocks_.push_back(std::move(b));
        other.blocks_.clear();
        return shift;
    }
    // Items held, and room for items.
    std::size_t used() const {
        std::size_t n = 0;
        for (const Block& b : blocks_)
            n += b.used;
        return n;
    }
    std::size_t capacity() const {
        std::size_t n = 0;
        for (const Block& b : blocks_)
            n += b.capacity;
        return n;
    }

private:
    static constexpr Ref kOffsetMask = (Ref{1} << OffsetBits) - 1;
    static constexpr std::size_t kMostBlocks = std::size_t{1}
                                               << (std::numeric_limits<Ref>::digits - OffsetBits);
    struct Block {
        std::unique_ptr<T[]> data;
        std::size_t used = 0;
        std::size_t capacity = 0;
    };
    std::vector<Block> blocks_;
};

} // namespace vokabrix
