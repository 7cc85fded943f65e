/*
 * Walks a card file folder through open folder descriptors and gives each file it recognises a
 * role. Scan switches between two modes: cardFolder picks out leftovers by name and looks for
 * media folders, while media takes every entry that is not a folder. Both recurse and append to
 * the one vector owned by scanCardFolder, which sorts it at the end.
 */
#include "check/FolderScan.h"

#include "common/AtomicFile.h"
#include "common/SafeOpen.h"
#include "model/MediaPaths.h"
#include "model/RecoveryCopy.h"

#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vokabrix::check {
namespace {

// Bounds the recursion and with it the open descriptors, since each level keeps its folder open
// while those below are walked.
constexpr int kMaxDepth = 32;
constexpr std::string_view kLatexOutputs[] = {"default.aux", "default.log", "default.pdf",
                                              "temp.png", "temp.tex"};

bool isMediaFolder(std::string_view name) {
    return std::find(std::begin(kMediaFolders), std::end(kMediaFolders), name) !=
           std::end(kMediaFolders);
}

// The entries of an open folder, with what lstat says of each.
template <class Visit> void forEachStat(int folder, Visit visit) {
    forEachEntry(folder, [&](const std::string& name) {
        struct stat st {};
        // Links are described as themselves, so a link to a folder fails S_ISDIR and is treated
        // like a file. An entry that fstatat cannot describe is skipped.
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            visit(name, st);
    });
}

class Scan {
public:
    explicit Scan(std::vector<FolderFile>& out) : out_(out) {}

    // Everything below a media folder, sub-folders included.
    void media(int folder, const std::string& prefix, int depth) {
        forEachStat(folder, [&](const std::string& name, const struct stat& st) {
            if (S_ISDIR(st.st_mode)) {
                if (depth < kMaxDepth)
                    if (const UniqueFd sub = openFolderAt(folder, name, FolderCreation::Existing))
                        media(sub.get(), prefix + name + "/", depth + 1);
                return;
            }
            add(prefix + name, st,
                isKilledWriteLeftover(folder, name) ? FileRole::KilledSave : FileRole::Media);
        });
    }

    // A card file folder: its media folders, the leftovers beside them and
    // the card file folders merged into it.
    void cardFolder(int folder, const std::string& prefix, std::string_view cardFileName,
                    int depth) {
        forEachStat(folder, [&](const std::string& name, const struct stat& st) {
            if (S_ISDIR(st.st_mode)) {
                if (depth >= kMaxDepth || name.starts_with(kUnusedFolderPrefix))
                    return;
                const UniqueFd sub = openFolderAt(folder, name, FolderCreation::Existing);
                if (!sub)
                    return;
                // A folder that is neither a media folder nor holds "bitmaps" is not entered. A
                // merged card file folder is scanned with an empty card file name.
                if (isMediaFolder(name))
                    media(sub.get(), prefix + name + "/", depth + 1);
                else if (openFolderAt(sub.get(), "bitmaps", FolderCreation::Existing))
                    cardFolder(sub.get(), prefix + name + "/", {}, depth + 1);
                return;
            }
            if (const auto role = leftoverRole(folder, name, cardFileName))
                add(prefix + name, st, *role);
        });
    }

private:
    static std::optional<FileRole> leftoverRole(int folder, const std::string& name,
                                                std::string_view cardFileName) {
        if (std::find(std::begin(kLatexOutputs), std::end(kLatexOutputs), name) !=
            std::end(kLatexOutputs))
            return FileRole::LatexOutput;
        if (isKilledWriteLeftover(folder, name))
            return FileRole::KilledSave;
        // Without a card file name, as in merged folders, only the LaTeX and killed save roles
        // above can apply.
        if (cardFileName.empty())
            return std::nullopt;
        const std::string cardFile(cardFileName);
        if (name == cardFile + ".bak")
            return FileRole::Backup;
        if (name == RecoveryCopy::pathFor(cardFile))
            return FileRole::Recovery;
        if (RecoveryCopy::isKeptAsideName(cardFile, name))
            return FileRole::KeptAsideRecovery;
        return std::nullopt;
    }

    void add(std::string path, const struct stat& st, FileRole role) {
        // st_size is signed: a negative value would turn into a huge number when cast, so it is
        // raised to 0 first.
        out_.push_back(
            {std::move(path), static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0)), role});
    }

    std::vector<FolderFile>& out_;
};

} // namespace

std::vector<FolderFile> scanCardFolder(const std::string& folder, std::string_view cardFileName) {
    std::vector<FolderFile> files;
    // An empty folder name means the current directory. O_DIRECTORY makes the open fail on
    // anything but a folder, and a failed open gives an empty list.
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return files;
    const UniqueFd root(fd);
    Scan(files).cardFolder(root.get(), {}, cardFileName, 0);
    // Folder entries come in no dependable order; sorting by the bytes of the path gives the same
    // list for the same files.
    std::sort(files.begin(), files.end(),
              [](const FolderFile& a, const FolderFile& b) { return a.path < b.path; });
    return files;
}

} // namespace vokabrix::check
