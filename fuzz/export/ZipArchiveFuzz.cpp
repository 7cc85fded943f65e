// Opens outside bytes as a zip archive, lists its entries, checks them as an
// unpack would and reads every entry that claims a small size.

#include "export/ZipArchive.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto reader =
        vokabrix::ZipReader::fromBytes({reinterpret_cast<const char*>(data), size}, error);
    if (!reader)
        return 0;
    const auto& entries = reader->entries();
    (void)vokabrix::refusalReason(entries, std::uint64_t{1} << 20);
    std::string bytes;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        (void)vokabrix::containedEntryPath(entries[i].name);
        if (entries[i].size <= (1u << 16))
            (void)reader->read(i, bytes);
    }
    return 0;
}
