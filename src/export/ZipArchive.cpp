/*
 * Packs a folder into a zip archive and reads archives back, both through libzip. Reading starts
 * in one of two openers, which test the size the directory claims before libzip parses it, then
 * list the entries with cleaned paths and flags. Judging that list is a separate step that the
 * openers do not take: the caller passes the entries to refusalReason before unpacking, then
 * fetches the data piece by piece. Packing collects the files, holds them against the limits an
 * unpack sets, queues them and lets zip_close do the actual writing, with progress and cancelling
 * tied together by one small shared state.
 */
#include "export/ZipArchive.h"

#include "common/AtomicFile.h"
#include "common/Cp1252.h"
#include "export/DosCodePage.h"
#include "export/ZipDirectoryClaim.h"

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <unordered_map>

namespace vokabrix {
namespace fs = std::filesystem;

namespace {

zip_t* handle(void* archive) {
    return static_cast<zip_t*>(archive);
}

// Rounds up to whole GiB: one byte gives "1", exactly 2^30 bytes also "1", and one byte more "2".
std::string gibibytes(std::uint64_t bytes) {
    return std::to_string((bytes + (std::uint64_t{1} << 30) - 1) >> 30);
}

// --- packing

struct PackEntry {
    fs::path path;
    // Relative to the packed folder, with forward slashes; a folder's name ends in '/', which is
    // how a zip archive tells it from a file.
    std::string name;
    bool directory;
};

bool samePath(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // Compares the files themselves, so another spelling of the path or a hard link matches too.
    // It fails when the archive does not exist yet; then the resolved paths decide.
    if (fs::equivalent(a, b, ec))
        return true;
    return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

// Every folder and file below folder, by name, without symbolic links and
// without the archive being written.
bool collect(const fs::path& folder, const fs::path& archive, std::vector<PackEntry>& out) {
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec), end;
    if (ec)
        return false;
    for (; it != end; it.increment(ec)) {
        if (ec)
            return false;
        // Looks at the entry itself and not at what a link points to, otherwise the link test
        // below could not match.
        const fs::file_status status = it->symlink_status(ec);
        if (ec)
            return false;
        if (fs::is_symlink(status))
            continue;
        const bool directory = fs::is_directory(status);
        if (!directory && !fs::is_regular_file(status))
            continue; // FIFOs, sockets, devices
        if (!directory && samePath(it->path(), archive))
            continue;
        std::string name = it->path().lexically_relative(folder).generic_string();
        if (directory)
            name += '/';
        out.push_back({it->path(), std::move(name), directory});
    }
    // Makes the order independent of the file system and puts a folder before its contents, since
    // "a/" is a prefix of "a/b.png" and sorts first.
    std::sort(out.begin(), out.end(),
              [](const PackEntry& a, const PackEntry& b) { return a.name < b.name; });
    return true;
}

// The German message when an archive of entries would hold more entries or a
// larger directory than an unpack accepts: such an archive could not be
// unpacked again.
std::optional<std::string> tooLargeToUnpack(const std::vector<PackEntry>& entries,
                                            const PackLimits& limits) {
    constexpr std::uint64_t kDirectoryEntry = 46; // and the name
    // Sums what the archive's directory will take: "bilder/" counts 46 + 7 = 53 bytes. The file
    // contents play no part in it.
    std::uint64_t directoryBytes = 0;
    for (const PackEntry& entry : entries)
        directoryBytes += kDirectoryEntry + entry.name.size();
    const std::string notWritten =
        "; eine Zipdatei davon ließe sich nicht wieder entpacken. Es wurde nichts geschrieben.";
    if (entries.size() > limits.maxEntries)
        return "Der Ordner der Kartei enthält mehr als " + std::to_string(limits.maxEntries) +
               " Dateien und Ordner" + notWritten;
    if (directoryBytes > limits.maxDirectoryBytes)
        return "Die Namen im Ordner der Kartei sind zusammen länger als " +
               std::to_string(limits.maxDirectoryBytes >> 20) + " MiB" + notWritten;
    return std::nullopt;
}

// Links the two libzip callbacks: the progress callback sets stopped, the cancel callback reads
// it. Once set it stays set, so a later "go on" from the caller does not revive the run. The
// progress pointer is borrowed and must outlive zip_close.
struct ProgressState {
    const ZipProgress* progress;
    bool stopped = false;
};

void onPackProgress(zip_t*, double done, void* state) {
    auto* s = static_cast<ProgressState*>(state);
    // An empty ZipProgress is skipped, as calling an empty std::function throws.
    if (*s->progress && !(*s->progress)(done))
        s->stopped = true;
}

int onPackCancel(zip_t*, void* state) {
    // A non-zero answer makes libzip abandon zip_close with an error.
    return static_cast<ProgressState*>(state)->stopped ? 1 : 0;
}

// --- unpacking

bool isSymlinkEntry(zip_t* za, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &system, &attributes) != 0)
        return false;
    // Unix packers keep the file mode in the upper 16 bits: 0xA1FF0000 shifted gives 0xA1FF, octal
    // 120777, whose type bits are S_IFLNK. Other systems give these bits other meanings, hence the
    // test of the system first.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

ZipResult failure(std::string message) {
    ZipResult result;
    result.error = std::move(message);
    return result;
}

} // namespace

// ---------------------------------------------------------------- ZipReader

ZipReader::ZipReader(void* archive) : archive_(archive) {}

// Discards instead of closing, as a reader has no changes to write. The pointer is null when
// fromBytes gave up before libzip accepted the data.
ZipReader::~ZipReader() {
    if (archive_)
        zip_discard(handle(archive_));
}

namespace {

// Stored, deflated and bzip2 data unpack in a few megabytes whatever the
// archive claims; others (xz, LZMA) take a buffer of a size the entry names.
bool unpackableMethod(zip_int32_t method) {
    // The second test is needed because libzip can be built without bzip2; the 0 asks about
    // unpacking, not packing.
    return (method == ZIP_CM_STORE || method == ZIP_CM_DEFLATE || method == ZIP_CM_BZIP2) &&
           zip_compression_method_supported(method, 0);
}

std::vector<ZipEntry> listEntries(zip_t* za) {
    std::vector<ZipEntry> entries;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        ZipEntry entry;
        zip_stat_t st;
        zip_stat_init(&st);
        // Asks for the name's bytes as stored, so that libzip does not convert them and the choice
        // of encoding below stays with this code. If the call fails, st.valid is still 0 from
        // zip_stat_init and the entry is listed with an empty name and unknown size.
        const bool named = zip_stat_index(za, index, ZIP_FL_ENC_RAW, &st) == 0 &&
                           (st.valid & ZIP_STAT_NAME) && st.name;
        const std::string_view raw = named ? st.name : "";
        entry.sizeKnown = (st.valid & ZIP_STAT_SIZE) != 0;
        entry.size = entry.sizeKnown ? st.size : 0;
        // Names without the UTF-8 mark that are not UTF-8 come from the old
        // platform's DOS code page.
        entry.name = isValidUtf8(raw) ? std::string(raw) : dosToUtf8(raw);
        // Has to come before the next two steps: only then does "bilder\" end in '/' and count as
        // a folder.
        std::replace(entry.name.begin(), entry.name.end(), '\\', '/');
        // Empty both for a name that leaves the folder and for one that names the folder itself,
        // such as "./"; refusalReason tells the two apart by the name.
        entry.path = containedEntryPath(entry.name);
        entry.directory = !entry.name.empty() && entry.name.back() == '/';
        entry.symlink = isSymlinkEntry(za, index);
        entry.encrypted =
            (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        entry.methodSupported =
            (st.valid & ZIP_STAT_COMP_METHOD) && unpackableMethod(st.comp_method);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The German message when the archive's end records claim a directory larger
// than the limits; nothing when it may be opened.
std::optional<std::string> directoryTooLarge(std::uint64_t size, const ArchiveBytes& read) {
    const DirectoryClaim claim = largestDirectoryClaim(size, read);
    // A directory entry takes at least 46 bytes; 65535 is also what a Zip64
    // archive writes into its plain end record, whatever its size.
    constexpr std::uint64_t kSmallestDirectoryEntry = 46;
    // For a file of 46,000,000 bytes this allows 1,000,000 entries. Below about 3 MB the floor of
    // 65535 applies, so that the placeholder count of a small Zip64 archive does not pass for
    // damage.
    const std::uint64_t entriesTheBytesHold =
        std::max<std::uint64_t>(0xFFFF, size / kSmallestDirectoryEntry);
    if (claim.entries > kMaxZipEntries)
        return "Die Zipdatei enthält mehr als " + std::to_string(kMaxZipEntries) +
               " Einträge und wird nicht entpackt.";
    if (claim.entries > entriesTheBytesHold)
        return "Die Zipdatei ist beschädigt: sie nennt mehr Einträge, als sie enthalten kann.";
    if (claim.bytes > kMaxZipDirectoryBytes)
        return "Das Inhaltsverzeichnis der Zipdatei ist größer als " +
               std::to_string(kMaxZipDirectoryBytes >> 20) + " MiB; sie wird nicht entpackt.";
    return std::nullopt;
}

} // namespace

// Until zip_fdopen succeeds the descriptor belongs to this function, so each early return after a
// successful open has to close it; afterwards zip_discard in the destructor does.
std::unique_ptr<ZipReader> ZipReader::open(const std::string& path, std::string& error) {
    // FIFOs and devices are no archives; opening them could block or never end.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    // Tests the open descriptor and not the path, so the file examined here is the one read later,
    // even if the path is replaced meanwhile.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        error = "Die Zipdatei existiert nicht oder ist keine Datei.";
        return nullptr;
    }
    (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const auto tooLarge = directoryTooLarge(
        static_cast<std::uint64_t>(st.st_size), [fd](std::uint64_t at, std::size_t n) {
            std::string bytes(n, '\0');
            // Reads at a given offset without moving the descriptor's position, which libzip takes
            // over afterwards. An error or a short read shows as a string shorter than n.
            const ssize_t got = ::pread(fd, bytes.data(), n, static_cast<off_t>(at));
            bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
            return bytes;
        });
    if (tooLarge) {
        ::close(fd);
        error = *tooLarge;
        return nullptr;
    }
    int code = 0;
    zip_t* za = zip_fdopen(fd, ZIP_RDONLY, &code); // owns the descriptor once open
    if (!za) {
        ::close(fd);
        error = "Die Datei ist keine lesbare Zipdatei.";
        return nullptr;
    }
    std::unique_ptr<ZipReader> reader(new ZipReader(za));
    reader->entries_ = listEntries(za);
    return reader;
}

std::unique_ptr<ZipReader> ZipReader::fromBytes(std::string_view bytes, std::string& error) {
    const auto tooLarge = directoryTooLarge(bytes.size(), [bytes](std::uint64_t at, std::size_t n) {
        // substr throws when the start lies past the end, so such a request gets an empty string;
        // a length reaching past the end is cut by substr itself.
        return at < bytes.size() ? std::string(bytes.substr(at, n)) : std::string();
    });
    if (tooLarge) {
        error = *tooLarge;
        return nullptr;
    }
    std::unique_ptr<ZipReader> reader(new ZipReader(nullptr));
    // The copy has to be in place before the source is made: libzip reads straight from this
    // buffer (the 0 below leaves its ownership here). bytes_ must therefore not change while the
    // archive is open; the destructor discards the archive before the members go.
    reader->bytes_.assign(bytes);
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* source =
        zip_source_buffer_create(reader->bytes_.data(), reader->bytes_.size(), 0, &zipError);
    zip_t* za = source ? zip_open_from_source(source, ZIP_RDONLY, &zipError) : nullptr;
    zip_error_fini(&zipError);
    if (!za) {
        // libzip takes over the source only when opening succeeds; after a failure it is still
        // ours to free.
        if (source)
            zip_source_free(source);
        error = "Die Datei ist keine lesbare Zipdatei.";
        return nullptr;
    }
    reader->archive_ = za;
    reader->entries_ = listEntries(za);
    return reader;
}

// Pieces reach the sink before the end and the checksum have been tested, so what the sink
// received counts only once Complete is returned. All reads of one reader share piece_, so they
// must not overlap or be nested in a sink.
ZipReadOutcome
ZipReader::readInPieces(std::size_t index,
                        const std::function<bool(std::string_view piece)>& sink) const {
    // Without a listed size there is neither a bound for the loop nor an end to test against.
    if (index >= entries_.size() || !entries_[index].sizeKnown)
        return ZipReadOutcome::Damaged;
    zip_file_t* file = zip_fopen_index(handle(archive_), index, 0);
    if (!file)
        return ZipReadOutcome::Damaged;
    // One buffer for every piece of every entry: memory never follows a size
    // the archive claims.
    piece_.resize(kZipPieceSize);
    ZipReadOutcome outcome = ZipReadOutcome::Complete;
    std::uint64_t left = entries_[index].size;
    while (left > 0) {
        const zip_int64_t n =
            zip_fread(file, piece_.data(), std::min<std::uint64_t>(left, piece_.size()));
        // Zero is a failure here as well: the data ended while listed bytes were still due.
        if (n <= 0) {
            outcome = ZipReadOutcome::Damaged;
            break;
        }
        left -= static_cast<std::uint64_t>(n);
        // The view points into piece_, which the next round overwrites; a sink copies what it
        // wants to keep.
        if (!sink(std::string_view(piece_.data(), static_cast<std::size_t>(n)))) {
            outcome = ZipReadOutcome::Stopped;
            break;
        }
    }
    // The end must come exactly at the listed size (and the checksum is tested there).
    char extra;
    // Only 0 means a proper end: 1 would be a byte beyond the listed size, -1 an error such as a
    // wrong checksum. An entry of size 0 skips the loop and is tested here alone.
    if (outcome == ZipReadOutcome::Complete && zip_fread(file, &extra, 1) != 0)
        outcome = ZipReadOutcome::Damaged;
    zip_fclose(file);
    return outcome;
}

namespace {

// The parts of an entry name, backslashes counting as separators; absolute
// says whether it starts at a root or a drive.
std::vector<std::string> nameParts(std::string_view name, bool& absolute) {
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    // Matches "/a", "\a" and "C:a"; a colon as second character counts as a drive whatever stands
    // before it.
    absolute = (!path.empty() && path.front() == '/') || (path.size() >= 2 && path[1] == ':');
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        std::string part = path.substr(start, slash - start);
        start = slash + 1;
        // Dropping empty parts and "." turns "a//./b/" into "a" and "b".
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
    }
    return parts;
}

} // namespace

// Refuses ".." anywhere, even in "a/../b", which would end up inside the folder again; nothing is
// resolved.
bool entryLeavesFolder(std::string_view name) {
    bool absolute = false;
    const auto parts = nameParts(name, absolute);
    return absolute || std::find(parts.begin(), parts.end(), "..") != parts.end();
}

// Joins the parts again with single slashes and no trailing one, so that "bilder/" and "bilder"
// give the same path and refusalReason can compare them.
std::string containedEntryPath(std::string_view name) {
    bool absolute = false;
    const auto parts = nameParts(name, absolute);
    if (absolute)
        return {};
    std::string clean;
    for (const auto& part : parts) {
        if (part == "..")
            return {};
        if (!clean.empty())
            clean += '/';
        clean += part;
    }
    return clean;
}

std::string shownEntryName(std::string_view name) {
    constexpr std::size_t kShown = 80;
    if (name.size() <= kShown)
        return std::string(name);
    std::size_t cut = kShown;
    // name[cut] is the first byte to be dropped. If an "ü" fills bytes 79 and 80, byte 80 is a
    // continuation byte, so the cut moves to 79 and the whole letter goes.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut; // not inside a UTF-8 sequence
    return std::string(name.substr(0, cut)) + "…";
}

// Checks the entries in archive order and reports the first objection. The limit applies to the
// sum of the listed unpacked sizes; readInPieces later holds the data to these sizes.
std::optional<std::string> refusalReason(const std::vector<ZipEntry>& entries,
                                         std::uint64_t limit) {
    const auto refuse = [](const char* what, std::string_view name, const char* after = "") {
        return std::string("Die Zipdatei enthält ") + what + " (" + shownEntryName(name) + ")" +
               after + " und wird nicht entpackt.";
    };
    std::uint64_t total = 0;
    // Every path the archive makes, and whether it is a folder; the keys point
    // into the entries' paths.
    std::unordered_map<std::string_view, bool> made;
    for (const ZipEntry& entry : entries) {
        if (entry.symlink)
            return refuse("eine symbolische Verknüpfung", entry.name);
        if (entryLeavesFolder(entry.name))
            return refuse("einen Eintrag außerhalb des Zielordners", entry.name);
        if (entry.encrypted)
            return refuse("einen verschlüsselten Eintrag", entry.name);
        if (!entry.directory && !entry.methodSupported)
            return refuse("einen Eintrag", entry.name,
                          ", der mit einem nicht unterstützten Verfahren gepackt ist,");
        if (!entry.directory && !entry.sizeKnown)
            return "Die Zipdatei ist beschädigt (" + shownEntryName(entry.name) + ").";
        // The entry is tested alone first because the sum could wrap: with a limit of 10, a total
        // of 5 and a size of 2^64 - 3, the sum would come out as 2 and pass.
        if (entry.size > limit || total + entry.size > limit)
            return "Die Zipdatei wäre entpackt größer als " + gibibytes(limit) +
                   " GiB und wird nicht entpackt.";
        total += entry.size;

        const std::string_view path = entry.path;
        if (path.empty())
            continue; // "./" and the like name the target itself
        // Walks the parts of the path: "a/b/c.png" enters "a" and "a/b" as folders, though the
        // archive may not list them. The length limit applies to each part, not to the whole path.
        for (std::size_t start = 0; start < path.size();) {
            std::size_t slash = path.find('/', start);
            if (slash == std::string_view::npos)
                slash = path.size();
            if (slash - start > kZipNameMax)
                return refuse("einen zu langen Namen", entry.name);
            // True for the parts before the last one; the last is entered after the loop with the
            // entry's own kind.
            if (slash < path.size()) {
                const auto [at, fresh] = made.emplace(path.substr(0, slash), true);
                // emplace keeps an existing value, so false here means that an earlier entry made
                // this path a file.
                if (!at->second)
                    return refuse("einen Namen als Datei und als Ordner", at->first);
            }
            start = slash + 1;
        }
        const auto [at, fresh] = made.emplace(path, entry.directory);
        // A repeated path is fine only if both are folders, as when "a/b.png" has implied "a" and
        // "a/" follows. A file "a" after that is a clash of kinds; two files "a" are a duplicate.
        if (!fresh && !(at->second && entry.directory))
            return at->second != entry.directory
                       ? refuse("einen Namen als Datei und als Ordner", path)
                       : refuse("zwei Einträge mit demselben Namen", path);
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- packing

ZipResult packFolder(const std::string& folder, const std::string& archivePath,
                     const ZipProgress& progress, PackLimits limits) {
    std::vector<PackEntry> entries;
    if (!collect(folder, archivePath, entries))
        return failure("Der Ordner der Kartei konnte nicht gelesen werden.");
    // Comes before zip_open, so that a refusal leaves an archive already at the path as it was.
    if (const auto refusal = tooLargeToUnpack(entries, limits))
        return failure(*refusal);
    const std::string writeFailed =
        "Die Zipdatei " + archivePath + " konnte nicht geschrieben werden.";
    if (entries.empty())
        return failure("Der Ordner der Kartei ist leer.");
    // The packer writes a new file and renames it over the path: a link there
    // would be replaced, the file it names is left alone; say so instead.
    struct stat existing {};
    if (::lstat(archivePath.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return failure(writeErrorMessage(WriteError::NotAFile, archivePath));
    int code = 0;
    // ZIP_TRUNCATE ignores the contents of an existing archive, so old entries do not mix with the
    // new ones.
    zip_t* za = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        return failure(writeFailed);
    for (const PackEntry& entry : entries) {
        zip_int64_t index = -1;
        if (entry.directory) {
            index = zip_dir_add(za, entry.name.c_str(), ZIP_FL_ENC_GUESS);
        } else {
            // Only notes the file, from offset 0 to its end; the contents are read during
            // zip_close, so the files must still be there then.
            zip_source_t* source = zip_source_file(za, entry.path.c_str(), 0, -1);
            if (source) {
                index = zip_file_add(za, entry.name.c_str(), source, ZIP_FL_ENC_GUESS);
                // A successful zip_file_add takes over the source; only after a failure is it
                // freed here.
                if (index < 0)
                    zip_source_free(source);
            }
        }
        if (index < 0) {
            zip_discard(za);
            return failure(writeFailed);
        }
    }
    // Lives on the stack, which is enough because the callbacks run within zip_close below; hence
    // also no free function for it. The 0.01 asks for reports in steps of about one percent.
    ProgressState state{&progress};
    zip_register_progress_callback_with_state(za, 0.01, onPackProgress, nullptr, &state);
    zip_register_cancel_callback_with_state(za, onPackCancel, nullptr, &state);
    // A failed zip_close leaves the archive open, so it must be discarded. Cancelling arrives here
    // too, with the same error text; only the cancelled flag tells it from a real write error.
    if (zip_close(za) != 0) {
        zip_discard(za);
        ZipResult result = failure(writeFailed);
        result.cancelled = state.stopped;
        return result;
    }
    // The archive is already in place, so the answer is ignored: it is too late to cancel.
    if (progress)
        progress(1.0);
    return {true, false, {}};
}

} // namespace vokabrix
