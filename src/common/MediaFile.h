#pragma once

// The one gate for reading a file whose name comes from outside the program: a
// card file chosen by the user and every media file a card names (picture,
// metafile, text, sound). Every reader of such a file goes through here:
//
//     std::string bytes, error;
//     if (!readMediaFile(path, FileKind::Text, bytes, &error))
//         show(error); // a German sentence naming the file
//
// where a card's media path becomes path through resolveMediaPath
// (model/MediaPaths.h), which keeps it inside the card file folder,
//
// or, for readers that stream (the MP3 engine):
//
//     MediaFile file = MediaFile::open(path, FileKind::Sound);
//     if (!file) show(file.error()); else use(file.release(), file.size());
//
// Only regular files are read (a folder, FIFO, socket or device such as /dev/zero
// is refused without blocking: the file is opened with O_NONBLOCK and checked with
// fstat), and each kind has a size limit, so no input hangs the program or fills
// its memory. Messages are UTF-8.

#include "common/PictureHeader.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vokabrix {

enum class FileKind { CardFile, Picture, Metafile, Text, Sound };

// A path in double quotes for a message; a very long one is cut ("…").
std::string quotedPath(const std::string& path);

// The largest file of a kind that is read, in bytes.
std::uint64_t sizeLimit(FileKind kind);

// An open regular file, read-only, closed on destruction.
class MediaFile {
public:
    // Opens path as a regular file of at most sizeLimit(kind) bytes.
    static MediaFile open(const std::string& path, FileKind kind);

    MediaFile() = default;
    MediaFile(MediaFile&& other) noexcept;
    MediaFile& operator=(MediaFile&& other) noexcept;
    MediaFile(const MediaFile&) = delete;
    MediaFile& operator=(const MediaFile&) = delete;
    ~MediaFile();

    explicit operator bool() const { return fd_ >= 0; }
    // Why the file could not be opened: a German sentence naming it; empty when open.
    const std::string& error() const { return error_; }
    int fd() const { return fd_; }
    // The size when it was opened.
    std::uint64_t size() const { return size_; }
    // Reads the whole file from the start. False (with error() set) on a read
    // error or when the file grew past its limit meanwhile.
    bool readAll(std::string& out);
    // Reads at most the first n bytes (fewer when the file is shorter). False
    // (with error() set) on a read error.
    bool readStart(std::string& out, std::size_t n);
    // Reads up to n bytes from offset, not past the size the file had when it
    // was opened; how many were read (fewer on a read error).
    std::size_t readAt(std::uint64_t offset, void* out, std::size_t n) const;
    // Hands the descriptor over; the caller closes it.
    int release();

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t limit_ = 0;
    std::string path_;
    std::string error_;
};

// Opens and reads a whole file through the gate. On failure out is left as it
// was and, when error is given, it receives the German message.
bool readMediaFile(const std::string& path, FileKind kind, std::string& out,
                   std::string* error = nullptr);

// Reads a picture through the gate and checks its header before anything
// decodes it (common/PictureHeader.h): a file of no readable format, or one
// above the pixel limits, is refused with the German message naming its size.
std::optional<PictureHeader> readPictureFile(const std::string& path, std::string& out,
                                             std::string* error = nullptr);

} // namespace vokabrix
