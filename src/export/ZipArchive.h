#pragma once

// Card file folders as zip archives: the folder's content at the archive's top
// level. Unpacking checks the whole archive before it writes anything, never
// writes outside the target folder and leaves nothing behind when it fails.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vokabrix {

// Archives whose central directory claims more entries or bytes are not
// opened, nor those claiming more entries than their bytes can hold: the zip
// library allocates for every claimed entry before it reads one. Listing takes
// about 300 bytes an entry, so memory follows the directory the archive really
// has. The limits stay above any card file folder the program makes (an
// import makes up to a million text files); packing refuses folders beyond them.
inline constexpr std::uint64_t kMaxZipEntries = 2000000;
inline constexpr std::uint64_t kMaxZipDirectoryBytes = std::uint64_t{256} << 20;

// Told the share done (0 to 1); returning false stops the work.
using ZipProgress = std::function<bool(double done)>;

// Success, or a German message (UTF-8) that says what went wrong.
struct ZipResult {
    bool ok = false;
    bool cancelled = false;
    std::string error;
};

struct PackLimits {
    std::uint64_t maxEntries = kMaxZipEntries;
    std::uint64_t maxDirectoryBytes = kMaxZipDirectoryBytes;
};

// Packs every file and folder below folder into a new archive at archivePath
// (replaced when it exists; a symbolic link or anything else but a regular file
// there is refused). The archive itself is left out when it lies inside the
// folder; symbolic links are left out. A folder with more entries, or longer
// names, than an unpack accepts is refused before anything is written. Nothing
// is left at archivePath on failure or when stopped.
ZipResult packFolder(const std::string& folder, const std::string& archivePath,
                     const ZipProgress& progress = {}, PackLimits limits = {});

struct UnpackLimits {
    std::uint64_t maxBytes = std::uint64_t{4} << 30; // unpacked size of the whole archive
};

// Unpacks the archive into the existing folder target. Every entry is checked
// before anything is written; refused are entries that would leave the folder
// (".." or absolute names), symbolic links, encrypted entries, unknown packing
// methods, two entries of one name, a name used as file and as folder, names
// and paths too long for the file system, anything already in target under an
// entry's name, and archives larger unpacked than the limit or the free space.
// Entries are streamed to their files in pieces (memory does not grow with
// them), nothing in target is written over and no symbolic link is followed.
// When reading fails later (a damaged entry), a write fails, or progress
// returns false (checked between pieces, also inside one entry), everything
// made so far is removed again: target is as it was.
ZipResult unpackArchive(const std::string& archivePath, const std::string& target,
                        const ZipProgress& progress = {}, UnpackLimits limits = {});

// One entry as the archive lists it.
struct ZipEntry {
    std::string name; // as a file system name: UTF-8, "/" between folders
    std::string path; // name below the target folder (containedEntryPath)
    std::uint64_t size = 0;
    bool sizeKnown = false;
    bool directory = false;
    bool symlink = false;
    bool encrypted = false;
    bool methodSupported = true; // a packing method that is unpacked in bounded memory
};

// The most an entry's content is handed over at once.
inline constexpr std::size_t kZipPieceSize = std::size_t{256} << 10;

enum class ZipReadOutcome { Complete, Damaged, Stopped };

// An open archive for reading (a file or bytes in memory).
class ZipReader {
public:
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Nothing, with the German message in error, when it is no readable archive
    // or its directory is larger than the limits above.
    static std::unique_ptr<ZipReader> open(const std::string& path, std::string& error);
    static std::unique_ptr<ZipReader> fromBytes(std::string_view bytes, std::string& error);

    const std::vector<ZipEntry>& entries() const { return entries_; }
    // Hands one entry's content to sink in pieces of at most kZipPieceSize
    // bytes; false from sink stops at once (Stopped). Damaged when the data is
    // damaged (the checksum is tested at the end), shorter or longer than listed.
    ZipReadOutcome readInPieces(std::size_t index,
                                const std::function<bool(std::string_view piece)>& sink) const;

private:
    explicit ZipReader(void* archive);
    void* archive_;
    std::string bytes_;
    std::vector<ZipEntry> entries_;
    mutable std::vector<char> piece_;
};

// True when the entry's name is absolute or has a ".." part.
bool entryLeavesFolder(std::string_view name);

// The entry's name as a path below the target folder, without "." and empty
// parts; empty when it would leave the folder or names the folder itself.
std::string containedEntryPath(std::string_view name);

// An entry name for a message: cut after 80 bytes (at a character) with "…".
std::string shownEntryName(std::string_view name);

// The longest name of one file or folder that is unpacked, in bytes.
inline constexpr std::size_t kZipNameMax = 255;

// The first reason to refuse the archive, or nothing when it may be unpacked:
// the checks of unpackArchive that need nothing but the entries.
std::optional<std::string> refusalReason(const std::vector<ZipEntry>& entries, std::uint64_t limit);

} // namespace vokabrix
