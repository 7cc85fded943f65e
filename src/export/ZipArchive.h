#pragma once

// Card file folders as zip archives: the folder's content at the archive's top
// level. Unpacking checks the whole archive before it writes anything and never
// writes outside the target folder.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vokabrix {

// Told the share done (0 to 1); returning false stops the work.
using ZipProgress = std::function<bool(double done)>;

// Success, or a German message (UTF-8) that says what went wrong.
struct ZipResult {
    bool ok = false;
    bool cancelled = false;
    std::string error;
};

// Packs every file and folder below folder into a new archive at archivePath
// (replaced when it exists). The archive itself is left out when it lies inside
// the folder; symbolic links are left out. Nothing is left at archivePath on
// failure or when stopped.
ZipResult packFolder(const std::string& folder, const std::string& archivePath,
                     const ZipProgress& progress = {});

struct UnpackLimits {
    std::uint64_t maxBytes = std::uint64_t{4} << 30; // unpacked size of the whole archive
};

// Unpacks the archive into the existing folder target. Refuses, before writing
// anything, archives with entries that would leave the folder (".." or
// absolute names), symbolic links, and archives larger unpacked than the limit
// or the free space.
ZipResult unpackArchive(const std::string& archivePath, const std::string& target,
                        const ZipProgress& progress = {}, UnpackLimits limits = {});

// One entry as the archive lists it.
struct ZipEntry {
    std::string rawName; // bytes as stored
    std::string name;    // as a file system name: UTF-8, "/" between folders
    std::uint64_t size = 0;
    bool sizeKnown = false;
    bool directory = false;
    bool symlink = false;
};

// An open archive for reading (a file or bytes in memory).
class ZipReader {
public:
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Nothing, with the German message in error, when it is no readable archive.
    static std::unique_ptr<ZipReader> open(const std::string& path, std::string& error);
    static std::unique_ptr<ZipReader> fromBytes(std::string_view bytes, std::string& error);

    const std::vector<ZipEntry>& entries() const { return entries_; }
    // Reads one entry's content, at most its listed size; false when the data
    // is damaged or longer than listed.
    bool read(std::size_t index, std::string& out) const;

private:
    explicit ZipReader(void* archive);
    void* archive_;
    std::string bytes_;
    std::vector<ZipEntry> entries_;
};

// True when the entry's name is absolute or has a ".." part.
bool entryLeavesFolder(std::string_view name);

// The entry's name as a path below the target folder, without "." and empty
// parts; empty when it would leave the folder or names the folder itself.
std::string containedEntryPath(std::string_view name);

// The first reason to refuse the archive, or nothing when it may be unpacked.
std::optional<std::string> refusalReason(const std::vector<ZipEntry>& entries, std::uint64_t limit);

} // namespace vokabrix
