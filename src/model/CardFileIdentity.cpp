/*
 * Describes a card file by its stat data and, on request, by a hash of its bytes, and compares two
 * such descriptions. The hash is fed piece by piece while the file is read, so one buffer serves
 * for a file of any size.
 */
#include "model/CardFileIdentity.h"

#include "common/FilePieces.h"

#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace vokabrix {
namespace {

constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15ull;

// bits must lie between 1 and 63, since a shift by 64 is undefined.
std::uint64_t rotate(std::uint64_t x, int bits) {
    return (x << bits) | (x >> (64 - bits));
}

} // namespace

void ContentHash::word(std::uint64_t w) {
    state_ = (rotate(state_, 23) ^ w) * kMultiplier;
}

void ContentHash::add(const char* data, std::size_t size) {
    length_ += size;
    // Bytes left over from an earlier call go first, so the hash does not depend on how the data
    // was split: 5 bytes and then 11 give the same two words as 16 at once. After this loop the
    // tail is empty or size is 0, so at most 7 bytes ever remain in the tail.
    while (size > 0 && tailSize_ > 0 && tailSize_ < 8) {
        tail_[tailSize_++] = static_cast<unsigned char>(*data++);
        --size;
        if (tailSize_ == 8) {
            std::uint64_t w;
            std::memcpy(&w, tail_, 8);
            word(w);
            tailSize_ = 0;
        }
    }
    for (; size >= 8; data += 8, size -= 8) {
        std::uint64_t w;
        std::memcpy(&w, data, 8);
        word(w);
    }
    for (; size > 0; --size)
        tail_[tailSize_++] = static_cast<unsigned char>(*data++);
}

std::uint64_t ContentHash::value() const {
    std::uint64_t h = state_;
    std::uint64_t last = 0;
    std::memcpy(&last, tail_, tailSize_);
    // The tail's length goes in as well as its bytes, so a trailing zero byte is told from none.
    h = (rotate(h, 23) ^ last ^ (static_cast<std::uint64_t>(tailSize_) << 56)) * kMultiplier;
    h ^= length_;
    // Final mix: every input bit reaches every output bit.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

std::uint64_t contentHash(const std::string& bytes) {
    ContentHash hash;
    hash.add(bytes.data(), bytes.size());
    return hash.value();
}

CardFileIdentity CardFileIdentity::of(const std::string& path, bool withHash) {
    CardFileIdentity id;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return id;
    id.exists = true;
    id.size = static_cast<std::uint64_t>(st.st_size);
    id.modifiedNs =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    if (!withHash)
        return id;
    FilePieces file;
    if (!file.open(path))
        return id;
    auto buffer = std::make_unique_for_overwrite<char[]>(FilePieces::kPieceSize);
    ContentHash hash;
    std::uint64_t total = 0;
    for (;;) {
        const long n = file.read(buffer.get(), FilePieces::kPieceSize);
        if (n < 0)
            return id;
        if (n == 0)
            break;
        hash.add(buffer.get(), static_cast<std::size_t>(n));
        total += static_cast<std::uint64_t>(n);
    }
    // The file may have changed since stat; size and hash must describe the same bytes.
    id.size = total; // what was read and hashed
    id.hash = hash.value();
    return id;
}

bool CardFileIdentity::sameFileAs(const CardFileIdentity& other) const {
    // Two missing files count as the same, a missing and an existing one do not.
    if (!exists || !other.exists)
        return exists == other.exists;
    return size == other.size && modifiedNs == other.modifiedNs && device == other.device &&
           inode == other.inode;
}

bool CardFileIdentity::sameContentAs(const CardFileIdentity& other) const {
    if (!exists || !other.exists)
        return exists == other.exists;
    // Both sides must have been taken with the hash: otherwise both hold 0 and the size alone
    // decides.
    return size == other.size && hash == other.hash;
}

} // namespace vokabrix
