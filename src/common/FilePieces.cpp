/*
 * Wraps a file descriptor for reads in sequence (read) and at a position (readAt), both repeated
 * when a signal interrupts them. open takes the descriptor over from MediaFile, and the destructor
 * closes it.
 */
#include "common/FilePieces.h"

#include "common/MediaFile.h"

#include <cerrno>
#include <unistd.h>

namespace vokabrix {

bool FilePieces::open(const std::string& path, std::string* error) {
    // Through the gate for outside files: a regular card file of bounded size.
    MediaFile file = MediaFile::open(path, FileKind::CardFile);
    if (!file) {
        if (error)
            *error = file.error();
        return false;
    }
    // The old file is closed only after the new one has opened, so a failed open leaves the
    // previous one readable.
    if (fd_ >= 0)
        ::close(fd_);
    size_ = static_cast<std::size_t>(file.size());
    fd_ = file.release();
    return true;
}

FilePieces::~FilePieces() {
    if (fd_ >= 0)
        ::close(fd_);
}

long FilePieces::read(char* to, std::size_t n) {
    if (fd_ < 0)
        return -1;
    for (;;) {
        ssize_t got = ::read(fd_, to, n);
        if (got < 0 && errno == EINTR)
            continue;
        return static_cast<long>(got);
    }
}

long FilePieces::readAt(char* to, std::size_t n, std::size_t offset) const {
    if (fd_ < 0)
        return -1;
    for (;;) {
        ssize_t got = ::pread(fd_, to, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        return static_cast<long>(got);
    }
}

} // namespace vokabrix
