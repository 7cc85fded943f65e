/*
 * Moves the unused files of a report by renaming them into a newly made dated folder, each below
 * its old relative path. The card file folder is opened once, and the later steps work relative to
 * that descriptor rather than by full path. Each entry is looked at again just before its move,
 * because the disk may have changed since the check. A failure with one file is recorded and the
 * loop goes on, so an outcome can hold both moved and failed files, and moveOutcomeText reports
 * both.
 */
#include "check/UnusedFiles.h"

#include "check/ReportText.h"
#include "common/SafeOpen.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vokabrix::check {
namespace {

// A new folder in root; its name, or "" when none could be made.
std::string makeTargetFolder(int root, const std::string& base) {
    // mkdirat tests and claims a name in one step, so two runs can't end up with the same folder.
    // Only EEXIST leads to the next name, from base over "-2" up to "-999"; another error would
    // hit those names as well and ends the search.
    for (int n = 1; n < 1000; ++n) {
        const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        if (::mkdirat(root, name.c_str(), 0777) == 0)
            return name;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

std::string failure(const FolderFile& file, int error) {
    return file.path + ": " + std::strerror(error);
}

} // namespace

std::string unusedFolderName(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    return std::string(kUnusedFolderPrefix) + date;
}

MoveOutcome moveUnusedFiles(const CheckReport& report, std::time_t when) {
    MoveOutcome outcome;
    if (report.unused.empty())
        return outcome;
    const int fd = ::open(report.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        outcome.failed.push_back(report.folder + ": " + std::strerror(errno));
        return outcome;
    }
    const UniqueFd root(fd);
    outcome.folder = makeTargetFolder(root.get(), unusedFolderName(when));
    if (outcome.folder.empty()) {
        outcome.failed.push_back(unusedFolderName(when) + ": " + std::strerror(errno));
        return outcome;
    }
    const UniqueFd target = openFolderAt(root.get(), outcome.folder, FolderCreation::Existing);
    for (const FolderFile& file : report.unused) {
        // "bitmaps/alt/7.png" splits into "bitmaps/alt" and "7.png"; a file directly in the card
        // file folder has an empty folder part.
        const std::size_t slash = file.path.rfind('/');
        const std::string below = slash == std::string::npos ? "" : file.path.substr(0, slash);
        const std::string leaf =
            slash == std::string::npos ? file.path : file.path.substr(slash + 1);
        const UniqueFd from = openFolderAt(root.get(), below, FolderCreation::Existing);
        struct stat st {};
        if (!from || ::fstatat(from.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            outcome.failed.push_back(file.path + ": nicht mehr da");
            continue;
        }
        // A symbolic link is seen as itself here, not as its target. With the role Unused it may
        // be moved as a link, while the other roles require a regular file; a directory is refused
        // for every role.
        if (S_ISDIR(st.st_mode) || (file.role != FileRole::Unused && !S_ISREG(st.st_mode))) {
            outcome.failed.push_back(file.path + ": keine Datei mehr");
            continue;
        }
        // The subfolder is made only once the entry has passed its checks, so a vanished file
        // doesn't create one.
        const UniqueFd to = openFolderAt(target.get(), below, FolderCreation::Make);
        if (!to) {
            outcome.failed.push_back(failure(file, errno));
            continue;
        }
        // Never over a file of the same name (there is none in a new folder).
        if (::renameat2(from.get(), leaf.c_str(), to.get(), leaf.c_str(), RENAME_NOREPLACE) != 0) {
            outcome.failed.push_back(failure(file, errno));
            continue;
        }
        ++outcome.moved;
        // The size is the one just read from the disk, not the one in the report.
        outcome.bytes += static_cast<std::uint64_t>(st.st_size > 0 ? st.st_size : 0);
    }
    if (outcome.moved == 0) {
        ::unlinkat(root.get(), outcome.folder.c_str(), AT_REMOVEDIR);
        outcome.folder.clear();
    }
    return outcome;
}

std::string moveOutcomeText(const MoveOutcome& outcome) {
    std::string text;
    if (outcome.moved > 0)
        text = std::to_string(outcome.moved) + (outcome.moved == 1 ? " Datei (" : " Dateien (") +
               sizeText(outcome.bytes) + ") " + (outcome.moved == 1 ? "wurde" : "wurden") +
               " nach \u201E" + outcome.folder + "\u201C verschoben.\n";
    else
        text = "Es wurde nichts verschoben.\n";
    if (!outcome.failed.empty()) {
        text += "Nicht verschoben:\n";
        for (const std::string& f : outcome.failed)
            text += "  " + f + "\n";
    }
    return text;
}

} // namespace vokabrix::check
