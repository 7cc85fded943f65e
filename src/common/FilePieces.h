#pragma once

// Reads a regular file front to back in pieces, so that a reader can use one
// small buffer again for every piece: a large file then never lies in memory as
// a whole and no fresh memory is touched for it.

#include <cstddef>
#include <string>

namespace vokabrix {

class FilePieces {
public:
    static constexpr std::size_t kPieceSize = 256 * 1024;

    // Opens a card file through the gate of common/MediaFile.h; false when it
    // cannot be opened, is no regular file (a folder, a FIFO or a device) or is
    // too large, with the German reason in error when given.
    bool open(const std::string& path, std::string* error = nullptr);
    FilePieces() = default;
    FilePieces(const FilePieces&) = delete;
    FilePieces& operator=(const FilePieces&) = delete;
    ~FilePieces();

    // Reads up to n bytes into to. Returns the count read: 0 at the end of the
    // file, -1 on a read error.
    long read(char* to, std::size_t n);
    // Reads up to n bytes from offset on, without moving the position read from;
    // several threads may read at once. The same counts as read.
    long readAt(char* to, std::size_t n, std::size_t offset) const;

    // The file's size when it was opened (a hint: the file may change).
    std::size_t sizeHint() const { return size_; }

private:
    int fd_ = -1;
    std::size_t size_ = 0;
};

} // namespace vokabrix
