// Opens outside bytes as a zip archive, lists its entries, checks them as an
// unpack would and streams every entry the checks let through, as an unpack
// does, into a sink that only counts (libFuzzer's -malloc_limit_mb catches any
// allocation that follows a claimed size).

#include "export/ZipArchive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto reader =
        vokabrix::ZipReader::fromBytes({reinterpret_cast<const char*>(data), size}, error);
    if (!reader)
        return 0;
    const auto& entries = reader->entries();
    const bool refused = vokabrix::refusalReason(entries, std::uint64_t{1} << 30).has_value();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        (void)vokabrix::containedEntryPath(entries[i].name);
        if (refused || entries[i].directory)
            continue;
        std::uint64_t seen = 0;
        const auto outcome = reader->readInPieces(i, [&](std::string_view piece) {
            if (piece.empty() || piece.size() > vokabrix::kZipPieceSize)
                std::abort();
            seen += piece.size();
            return true;
        });
        if (seen > entries[i].size ||
            (outcome == vokabrix::ZipReadOutcome::Complete && seen != entries[i].size))
            std::abort();
    }
    return 0;
}
