/*
 * Opens files named from outside, checks that they are regular and within the size limit of their
 * kind, and reads them whole, from the start or at an offset. MediaFile::open reports failure
 * through the object it returns: fd_ stays -1 and error_ holds the message. The reads use pread
 * and so do not move the descriptor's position; one handed over by release still stands at the
 * start of the file. readMediaFile joins opening and reading, and readPictureFile adds the check
 * of the picture's header.
 */
#include "common/MediaFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vokabrix {
namespace {

constexpr std::uint64_t kMiB = 1u << 20;

// Rounds up, so one byte more than 64 MiB reads as 65 MB and a size above 0 is never shown as 0
// MB.
std::string megabytes(std::uint64_t bytes) {
    return std::to_string((bytes + kMiB - 1) / kMiB) + " MB";
}

std::string notRegularMessage(const std::string& path, mode_t mode) {
    const char* what = S_ISDIR(mode)                    ? "ein Ordner"
                       : S_ISFIFO(mode)                 ? "eine Pipe"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "ein Gerät"
                       : S_ISSOCK(mode)                 ? "ein Socket"
                                                        : "keine gewöhnliche Datei";
    return quotedPath(path) + " ist " + what + " und keine Datei, die gelesen werden kann.";
}

std::string openErrorMessage(const std::string& path, int error) {
    if (error == ENOENT || error == ENOTDIR)
        return "Die Datei " + quotedPath(path) + " gibt es nicht.";
    if (error == EACCES || error == EPERM)
        return "Die Datei " + quotedPath(path) + " darf nicht gelesen werden (keine Leserechte).";
    return "Die Datei " + quotedPath(path) + " kann nicht geöffnet werden.";
}

std::string tooLargeMessage(const std::string& path, std::uint64_t limit) {
    return "Die Datei " + quotedPath(path) + " ist zu groß (höchstens " + megabytes(limit) + ").";
}

} // namespace

std::string quotedPath(const std::string& path) {
    // A card file may name a path of megabytes; a message shows its start.
    constexpr std::size_t kShown = 1000;
    if (path.size() <= kShown)
        return "\"" + path + "\"";
    std::size_t cut = kShown;
    // path[cut] is the first byte left out. If a two-byte character lies at 999 and 1000,
    // path[1000] is a continuation byte, so cut moves to 999 and the whole character is dropped.
    while (cut > 0 && (static_cast<unsigned char>(path[cut]) & 0xC0) == 0x80)
        --cut; // not inside a UTF-8 character
    return "\"" + path.substr(0, cut) + "…\"";
}

std::uint64_t sizeLimit(FileKind kind) {
    switch (kind) {
    case FileKind::CardFile:
        return 1024 * kMiB;
    case FileKind::Picture:
        return 256 * kMiB;
    case FileKind::Metafile:
        return 64 * kMiB;
    case FileKind::Text:
        return 64 * kMiB;
    case FileKind::Sound:
        return 1024 * kMiB;
    }
    // Reached only by a value outside the enumeration; a limit of 0 then admits nothing but empty
    // files.
    return 0;
}

MediaFile MediaFile::open(const std::string& path, FileKind kind) {
    MediaFile file;
    file.path_ = path;
    file.limit_ = sizeLimit(kind);
    if (path.empty()) {
        file.error_ = "Leerer Dateiname!";
        return file;
    }
    // A look before opening keeps devices from being opened at all; the check on
    // the open descriptor below is the one that counts.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        file.error_ = openErrorMessage(path, errno);
        return file;
    }
    if (!S_ISREG(st.st_mode)) {
        file.error_ = notRegularMessage(path, st.st_mode);
        return file;
    }
    // O_NONBLOCK: a FIFO put in place meanwhile does not wait for a writer.
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        file.error_ = openErrorMessage(path, errno);
        return file;
    }
    // The path may point to another file since the stat above, so type and size are taken from the
    // descriptor, which stays bound to the file that was opened.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        file.error_ = notRegularMessage(path, st.st_mode);
        ::close(fd);
        return file;
    }
    if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > file.limit_) {
        file.error_ = tooLargeMessage(path, file.limit_);
        ::close(fd);
        return file;
    }
    // The flag was needed only for opening; whoever takes the descriptor gets ordinary blocking
    // reads.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // Set last: every earlier return leaves fd_ at -1, so the object tests false and its
    // destructor has nothing to close.
    file.fd_ = fd;
    file.size_ = static_cast<std::uint64_t>(st.st_size);
    return file;
}

// The source is left with -1, so only one of the two objects closes the descriptor.
MediaFile::MediaFile(MediaFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), limit_(other.limit_),
      path_(std::move(other.path_)), error_(std::move(other.error_)) {}

MediaFile& MediaFile::operator=(MediaFile&& other) noexcept {
    // Without this test a move onto itself would close the descriptor and then keep its number.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        limit_ = other.limit_;
        path_ = std::move(other.path_);
        error_ = std::move(other.error_);
    }
    return *this;
}

MediaFile::~MediaFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

int MediaFile::release() {
    return std::exchange(fd_, -1);
}

// Collects into a local string and swaps it in at the end, so out is unchanged on every failure.
bool MediaFile::readAll(std::string& out) {
    if (fd_ < 0)
        return false;
    // The size is a hint only: the file may change while it is read. One byte
    // more than the limit is enough to tell that it grew too large.
    std::string data;
    // The extra byte lets an unchanged file finish without a larger buffer: for a size of 10 there
    // are 11 bytes, the first read can fill 10, and the next one still has room to find the end.
    data.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size_, limit_) + 1));
    std::size_t used = 0;
    for (;;) {
        if (used == data.size()) {
            // Growth stops at limit_ + 1 bytes, so a full buffer of that size proves the file too
            // large; a smaller full one is doubled.
            if (used > limit_) {
                error_ = tooLargeMessage(path_, limit_);
                return false;
            }
            data.resize(static_cast<std::size_t>(
                std::min<std::uint64_t>(std::uint64_t(data.size()) * 2, limit_ + 1)));
        }
        const ssize_t n = ::pread(fd_, data.data() + used, data.size() - used, off_t(used));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error_ = "Die Datei " + quotedPath(path_) + " kann nicht gelesen werden.";
            return false;
        }
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    if (used > limit_) {
        error_ = tooLargeMessage(path_, limit_);
        return false;
    }
    data.resize(used);
    out.swap(data);
    return true;
}

bool MediaFile::readStart(std::string& out, std::size_t n) {
    if (fd_ < 0)
        return false;
    std::string data(static_cast<std::size_t>(std::min<std::uint64_t>(n, limit_)), '\0');
    std::size_t used = 0;
    // pread may deliver less than asked, so this goes on until data is full or the file ends.
    while (used < data.size()) {
        const ssize_t got = ::pread(fd_, data.data() + used, data.size() - used, off_t(used));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error_ = "Die Datei " + quotedPath(path_) + " kann nicht gelesen werden.";
            return false;
        }
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    data.resize(used);
    out.swap(data);
    return true;
}

std::size_t MediaFile::readAt(std::uint64_t offset, void* out, std::size_t n) const {
    auto* bytes = static_cast<char*>(out);
    std::size_t done = 0;
    while (fd_ >= 0 && done < n && offset + done < size_) {
        // With size_ 100, offset 90 and n 20, only 10 bytes are wanted. The loop condition keeps
        // offset + done below size_, so the subtraction cannot wrap.
        const auto want = std::size_t(std::min<std::uint64_t>(n - done, size_ - offset - done));
        const ssize_t got = ::pread(fd_, bytes + done, want, off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += std::size_t(got);
    }
    return done;
}

bool readMediaFile(const std::string& path, FileKind kind, std::string& out, std::string* error) {
    MediaFile file = MediaFile::open(path, kind);
    // After a failed open the message comes from open, after a failed read from readAll; both
    // leave it in the same place.
    if (file && file.readAll(out))
        return true;
    if (error)
        *error = file.error();
    return false;
}

std::optional<PictureHeader> readPictureFile(const std::string& path, std::string& out,
                                             std::string* error) {
    std::string bytes;
    if (!readMediaFile(path, FileKind::Picture, bytes, error))
        return std::nullopt;
    auto header = checkPicture(bytes, path, error);
    // Only a picture that passed the check replaces the caller's string.
    if (header)
        out.swap(bytes);
    return header;
}

} // namespace vokabrix
