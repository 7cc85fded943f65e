#pragma once

// What a card file on disk was when the program last read or wrote it: enough
// to tell whether someone else changed it since (a sync tool, a second
// program, a copy put back) and which version a recovery copy was made from.

#include <cstdint>
#include <string>

namespace vokabrix {

struct CardFileIdentity {
    bool exists = false;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0; // modification time, ns since 1970
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t hash = 0; // of the bytes; 0 unless taken with the hash

    // The file at path as it is now; with hash, its bytes are read and hashed
    // (exists stays true and hash 0 when reading fails).
    static CardFileIdentity of(const std::string& path, bool withHash = false);

    // The same file, unchanged since: size, modification time and inode agree.
    bool sameFileAs(const CardFileIdentity& other) const;
    // The same bytes: size and hash agree (the file may have been copied or
    // touched meanwhile).
    bool sameContentAs(const CardFileIdentity& other) const;
};

// The hash CardFileIdentity takes, for bytes in memory (64 bits, fast, not
// cryptographic: it tells versions of one file apart).
class ContentHash {
public:
    void add(const char* data, std::size_t size);
    std::uint64_t value() const;

private:
    std::uint64_t state_ = 0x243f6a8885a308d3ull;
    std::uint64_t length_ = 0;
    unsigned char tail_[8] = {};
    std::size_t tailSize_ = 0;
    void word(std::uint64_t w);
};

std::uint64_t contentHash(const std::string& bytes);

} // namespace vokabrix
