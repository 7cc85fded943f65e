#pragma once

// Opening files and folders for writing without following symbolic links.
//
// A folder the user chose (a card file folder, the target of an unpack) is
// opened as given: it may well be reached through a link of the user's own.
// Everything below it that comes from a card file or an archive is opened part
// by part with O_NOFOLLOW, so a link placed there cannot lead a write outside:
//
//     UniqueFd folder = openFolderBelow(cardFolder, "klaenge/diktat7", FolderCreation::Make);
//     UniqueFd file = openFileForWriting(folder.get(), "1.mp3", FileCreation::New);
//
// The last part of a path is never followed either: a link there is refused,
// like a FIFO, a device or a folder (nothing blocks: files open with O_NONBLOCK).

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vokabrix {

// A file descriptor, closed on destruction.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    explicit operator bool() const { return fd_ >= 0; }
    int get() const { return fd_; }
    int release();
    void reset(int fd = -1);

private:
    int fd_ = -1;
};

enum class FolderCreation { Existing, Make };

// The folder relative ("/" between parts; empty for base itself) below the open
// folder base, every part opened without following a symbolic link. With Make,
// missing parts are made (0777 less the umask) and their paths relative to base,
// outermost first, are appended to made. Invalid, with errno set, when a part
// is a link or no folder (ENOTDIR), is ".." (EINVAL) or cannot be made; parts
// made before the failure stay in made.
UniqueFd openFolderAt(int base, std::string_view relative, FolderCreation creation,
                      std::vector<std::string>* made = nullptr);

// The same below root, which is opened as given.
UniqueFd openFolderBelow(const std::string& root, std::string_view relative,
                         FolderCreation creation = FolderCreation::Existing,
                         std::vector<std::string>* made = nullptr);

// The folder of path, opened as given ("." for a bare name), and the last part
// of path in leaf. Invalid when path is empty or ends in "/".
UniqueFd openParentFolder(const std::string& path, std::string& leaf);

// Calls visit with the name of each entry of the open folder but "." and
// "..", in the order the file system lists them; the folder's descriptor stays
// as it is (the listing reads through a copy).
void forEachEntry(int folder, const std::function<void(const std::string& name)>& visit);

// New: the file must not exist yet (O_EXCL). Replace: an existing regular
// file is emptied and written from the start (its hard links see the change).
enum class FileCreation { New, Replace };

// Opens leaf in folder for writing, blocking mode, close-on-exec; new files
// get 0666 less the umask. Invalid, with errno set, when leaf is a link
// (ELOOP) or anything but a regular file (EEXIST for New).
UniqueFd openFileForWriting(int folder, const std::string& leaf, FileCreation creation);

// The same for a path whose folders are taken as given.
UniqueFd openFileForWriting(const std::string& path, FileCreation creation = FileCreation::Replace);

// A stdio stream over openFileForWriting(path, Replace), for writers that use
// stdio; nullptr on failure.
std::FILE* openStreamForWriting(const std::string& path);

} // namespace vokabrix
