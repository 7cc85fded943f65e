/*
 * Serves bytes at arbitrary offsets from a memory block or from a file on disk. Both readers
 * return 0 at or past the end and clip a request that crosses it, so a short count is an ordinary
 * result.
 */
#include "audio/ByteSource.h"

#include "common/MediaFile.h"

#include <cstring>
#include <unistd.h>

namespace vokabrix::audio {

std::size_t MemorySource::readAt(std::uint64_t offset, std::uint8_t* out, std::size_t n) {
    if (offset >= size_)
        return 0;
    // Offset is below size_ here, so the subtraction cannot wrap: with size_ 10, offset 8 and n 4,
    // two bytes are copied.
    const std::size_t count = std::min<std::uint64_t>(n, size_ - offset);
    std::memcpy(out, data_ + offset, count);
    return count;
}

FileSource::~FileSource() {
    close();
}

bool FileSource::open(const std::string& path) {
    close();
    // Through the file gate: a FIFO or device is refused without blocking.
    MediaFile gate = MediaFile::open(path, FileKind::Sound);
    if (!gate)
        return false;
    const std::uint64_t size = gate.size();
    const int fd = gate.release();
    std::FILE* f = ::fdopen(fd, "rb");
    // The descriptor was released by the gate, so nobody else closes it when fdopen fails.
    if (!f) {
        ::close(fd);
        return false;
    }
    file_ = f;
    size_ = size;
    return true;
}

void FileSource::close() {
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    size_ = 0;
}

std::size_t FileSource::readAt(std::uint64_t offset, std::uint8_t* out, std::size_t n) {
    if (!file_ || offset >= size_)
        return 0;
    if (fseeko(file_, off_t(offset), SEEK_SET) != 0)
        return 0;
    return std::fread(out, 1, n, file_);
}

} // namespace vokabrix::audio
