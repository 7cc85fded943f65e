#include "audio/ByteSource.h"

#include <cstring>
#include <sys/stat.h>

namespace vokabrix::audio {

std::size_t MemorySource::readAt(std::uint64_t offset, std::uint8_t* out, std::size_t n) {
    if (offset >= size_)
        return 0;
    const std::size_t count = std::min<std::uint64_t>(n, size_ - offset);
    std::memcpy(out, data_ + offset, count);
    return count;
}

FileSource::~FileSource() {
    close();
}

bool FileSource::open(const std::string& path) {
    close();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return false;
    }
    file_ = f;
    size_ = std::uint64_t(st.st_size);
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
