#pragma once

// What an archive's end records claim about its central directory, read before
// the archive is opened: the zip library allocates for the directory as the
// records say, so a claim too large is refused before that.

#include <cstdint>
#include <functional>
#include <string>

namespace vokabrix {

struct DirectoryClaim {
    std::uint64_t entries = 0;
    std::uint64_t bytes = 0;
};

// Hands back the bytes at offset, fewer at the end of the archive.
using ArchiveBytes = std::function<std::string(std::uint64_t offset, std::size_t length)>;

// The largest claims of all end records (the plain and the Zip64 ones) found
// in the archive's last 64 KiB; an archive may hold several and the library
// takes one of them.
DirectoryClaim largestDirectoryClaim(std::uint64_t archiveSize, const ArchiveBytes& read);

} // namespace vokabrix
