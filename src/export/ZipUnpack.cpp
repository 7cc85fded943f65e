// Unpacking an archive into a folder: every entry is checked before the first
// file is written, each entry is streamed to its file in pieces, and what was
// made is removed again when anything fails or the user stops.

#include "export/ZipArchive.h"

#include "common/AtomicFile.h"
#include "common/SafeOpen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <set>

namespace vokabrix {
namespace fs = std::filesystem;
namespace {

ZipResult failure(std::string message) {
    ZipResult result;
    result.error = std::move(message);
    return result;
}

ZipResult stopped() {
    ZipResult result = failure("Das Entpacken wurde abgebrochen.");
    result.cancelled = true;
    return result;
}

std::string alreadyThere(const std::string& path) {
    return "Im Zielordner gibt es schon " + shownEntryName(path) +
           "; die Zipdatei wird nicht entpackt.";
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string leafOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// The share of the work done: the bytes, and a little for every entry so that
// many small files move the bar too.
class Progress {
public:
    Progress(const ZipProgress& report, std::uint64_t bytes, std::size_t entries)
        : report_(report), total_(bytes + entries * kPerEntry) {}
    // False when the user wants to stop.
    bool add(std::uint64_t bytes, std::size_t entries = 0) {
        done_ += bytes + entries * kPerEntry;
        return !report_ || report_(total_ ? double(done_) / double(total_) : 1.0);
    }

private:
    static constexpr std::uint64_t kPerEntry = 4096;
    const ZipProgress& report_;
    std::uint64_t total_;
    std::uint64_t done_ = 0;
};

// The last folder below root that was opened; entries come folder by folder.
class FolderCache {
public:
    explicit FolderCache(int root) : root_(root) {}
    // A descriptor of relative below root (made when asked), or -1.
    int open(const std::string& relative, FolderCreation creation,
             std::vector<std::string>* made = nullptr) {
        if (!fd_ || relative != path_) {
            fd_ = openFolderAt(root_, relative, creation, made);
            path_ = relative;
        }
        return fd_.get();
    }

private:
    int root_;
    std::string path_;
    UniqueFd fd_;
};

// Files and folders an unpack made below root; removed unless kept.
class MadeInTarget {
public:
    explicit MadeInTarget(int root) : root_(root) {}
    MadeInTarget(const MadeInTarget&) = delete;
    MadeInTarget& operator=(const MadeInTarget&) = delete;
    ~MadeInTarget() { removeAll(); }

    std::vector<std::string>& folders() { return folders_; }
    // path lives as long as this (an entry's path).
    void file(std::string_view path) { files_.push_back(path); }
    void keep() {
        files_.clear();
        folders_.clear();
    }

private:
    void removeAll() {
        FolderCache parents(root_);
        for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
            const std::string path(*it);
            const int folder = parents.open(parentOf(path), FolderCreation::Existing);
            if (folder >= 0)
                (void)::unlinkat(folder, leafOf(path).c_str(), 0);
        }
        // Innermost first; a folder someone else has put files into meanwhile stays.
        for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) {
            const int folder = parents.open(parentOf(*it), FolderCreation::Existing);
            if (folder >= 0)
                (void)::unlinkat(folder, leafOf(*it).c_str(), AT_REMOVEDIR);
        }
    }

    int root_;
    std::vector<std::string_view> files_;
    std::vector<std::string> folders_;
};

// The first entry path that meets something already in the target: a file, a
// link or anything else where the archive has a file, anything but a real
// folder where it has a folder. The folders are looked at parents first, so no
// look goes through a link.
std::optional<std::string> clashWithTarget(int root, const std::set<std::string>& folders,
                                           const std::vector<std::string_view>& files) {
    std::set<std::string> missing;
    const auto parentMissing = [&missing](const std::string& path) {
        const std::string parent = parentOf(path);
        return !parent.empty() && missing.count(parent) > 0;
    };
    for (const std::string& folder : folders) {
        struct stat st {};
        if (parentMissing(folder) ||
            (::fstatat(root, folder.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT))
            missing.insert(folder);
        else if (!S_ISDIR(st.st_mode))
            return alreadyThere(folder);
    }
    for (const std::string_view file : files) {
        const std::string path(file);
        struct stat st {};
        if (!parentMissing(path) &&
            (::fstatat(root, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT))
            return alreadyThere(path);
    }
    return std::nullopt;
}

} // namespace

ZipResult unpackArchive(const std::string& archivePath, const std::string& target,
                        const ZipProgress& progress, UnpackLimits limits) {
    std::error_code ec;
    const UniqueFd root = openFolderBelow(target, {});
    if (!root)
        return failure("Der Zielordner existiert nicht.");
    std::string error;
    const auto reader = ZipReader::open(archivePath, error);
    if (!reader)
        return failure(error);
    const auto& entries = reader->entries();
    if (auto reason = refusalReason(entries, limits.maxBytes))
        return failure(*reason);
    const fs::space_info space = fs::space(target, ec);
    const std::uint64_t room =
        ec ? limits.maxBytes : std::min<std::uint64_t>(limits.maxBytes, space.available);
    if (refusalReason(entries, room))
        return failure("Im Zielordner ist nicht genug Platz frei, um die Zipdatei zu entpacken.");

    // Every path the archive makes, checked against the file system's limit
    // and against what the target already holds.
    const std::size_t targetLength = fs::absolute(target, ec).string().size() + 1;
    std::set<std::string> folders;
    std::vector<std::string_view> files;
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& path = entries[i].path;
        if (path.empty())
            continue;
        if (targetLength + path.size() >= PATH_MAX)
            return failure("Die Zipdatei enthält einen zu langen Pfad (" +
                           shownEntryName(entries[i].name) + ") und wird nicht entpackt.");
        for (std::size_t slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1))
            folders.insert(path.substr(0, slash));
        if (entries[i].directory) {
            folders.insert(path);
        } else {
            files.push_back(path);
            bytes += entries[i].size;
        }
    }
    if (auto clash = clashWithTarget(root.get(), folders, files))
        return failure(*clash);

    Progress done(progress, bytes, entries.size());
    if (!done.add(0))
        return stopped();
    MadeInTarget made(root.get());
    FolderCache cache(root.get());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& path = entries[i].path;
        if (path.empty())
            continue;
        const std::string folder = entries[i].directory ? path : parentOf(path);
        const int folderFd = cache.open(folder, FolderCreation::Make, &made.folders());
        if (folderFd < 0)
            return failure("Der Ordner " + shownEntryName(folder) +
                           " konnte nicht angelegt werden.");
        if (!entries[i].directory) {
            UniqueFd file = openFileForWriting(folderFd, leafOf(path), FileCreation::New);
            if (!file)
                return failure(errno == EEXIST ? alreadyThere(path)
                                               : "Die Datei " + shownEntryName(path) +
                                                     " konnte nicht geschrieben werden.");
            made.file(path);
            bool writeFailed = false;
            bool cancelled = false;
            const ZipReadOutcome read = reader->readInPieces(i, [&](std::string_view piece) {
                if (!writeAll(file.get(), piece))
                    writeFailed = true;
                else if (!done.add(piece.size()))
                    cancelled = true;
                return !writeFailed && !cancelled;
            });
            if (::close(file.release()) != 0)
                writeFailed = true;
            if (writeFailed)
                return failure("Die Datei " + shownEntryName(path) +
                               " konnte nicht geschrieben werden.");
            if (cancelled)
                return stopped();
            if (read != ZipReadOutcome::Complete)
                return failure("Die Zipdatei ist beschädigt (" + shownEntryName(entries[i].name) +
                               ").");
        }
        if (!done.add(0, 1))
            return stopped();
    }
    made.keep();
    return {true, false, {}};
}

} // namespace vokabrix
