/*
 * Scans the archive's tail for each end record signature and, where a Zip64 locator stands right
 * before one, follows it to the Zip64 record through the caller's read function. Every claim found
 * goes through widen, so the result only grows.
 */
#include "export/ZipDirectoryClaim.h"

#include <algorithm>
#include <string_view>

namespace vokabrix {
namespace {

constexpr std::size_t kEndRecord = 22;   // without its comment
constexpr std::size_t kLocator = 20;     // of the Zip64 end record
constexpr std::size_t kZip64Record = 56; // without its extensible data
constexpr std::size_t kLongestComment = 0xFFFF;

// Reads from the last byte down, as zip stores the lowest first: 10 27 gives 0x2710, 10000. The
// caller makes sure that at + width stays within bytes.
std::uint64_t little(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Each maximum is kept on its own, so entries and bytes may come from different records.
void widen(DirectoryClaim& claim, std::uint64_t entries, std::uint64_t bytes) {
    claim.entries = std::max(claim.entries, entries);
    claim.bytes = std::max(claim.bytes, bytes);
}

} // namespace

DirectoryClaim largestDirectoryClaim(std::uint64_t archiveSize, const ArchiveBytes& read) {
    DirectoryClaim claim;
    // An archive shorter than this is read whole, which keeps tailStart from wrapping below zero.
    const std::uint64_t tailSize =
        std::min<std::uint64_t>(archiveSize, kEndRecord + kLocator + kLongestComment);
    const std::uint64_t tailStart = archiveSize - tailSize;
    const std::string tail = read(tailStart, static_cast<std::size_t>(tailSize));
    const std::string_view end("PK\x05\x06", 4);
    for (std::size_t at = tail.find(end); at != std::string::npos; at = tail.find(end, at + 1)) {
        // Later matches would have even less room, so the search ends here.
        if (at + kEndRecord > tail.size())
            break;
        widen(claim, std::max(little(tail, at + 8, 2), little(tail, at + 10, 2)),
              little(tail, at + 12, 4));
        if (at < kLocator || tail.compare(at - kLocator, 4, "PK\x06\x07", 4) != 0)
            continue;
        // The offset comes from the archive itself; a short read or another signature there adds
        // no claim.
        const std::string record = read(little(tail, at - kLocator + 8, 8), kZip64Record);
        if (record.size() == kZip64Record && record.compare(0, 4, "PK\x06\x06", 4) == 0)
            widen(claim, std::max(little(record, 24, 8), little(record, 32, 8)),
                  little(record, 40, 8));
    }
    return claim;
}

} // namespace vokabrix
