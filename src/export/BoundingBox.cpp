#include "export/BoundingBox.h"

#include "common/AtomicFile.h"
#include "common/MediaFile.h"
#include "model/MediaPaths.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <unistd.h>

namespace vokabrix {
namespace {

std::uint32_t bigEndian(std::string_view bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

std::optional<PixelSize> pngSize(std::string_view bytes) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR")
        return std::nullopt;
    return PixelSize{bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4)};
}

// Walks the JPEG markers up to the first start-of-frame.
std::optional<PixelSize> jpegSize(std::string_view bytes) {
    if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xD8)
        return std::nullopt;
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF)
            return std::nullopt;
        const unsigned marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const std::uint32_t length = bigEndian(bytes, at + 2, 2);
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (at + 9 > bytes.size())
                return std::nullopt;
            return PixelSize{bigEndian(bytes, at + 7, 2), bigEndian(bytes, at + 5, 2)};
        }
        if (length < 2)
            return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

// The start of a regular file, where the picture's size stands; read through
// the gate, so FIFOs and devices are not opened.
bool readHeader(const std::string& path, std::string& out) {
    MediaFile file = MediaFile::open(path, FileKind::Picture);
    if (!file)
        return false;
    out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), 256 * 1024)));
    std::size_t used = 0;
    while (used < out.size()) {
        const ssize_t n = ::pread(file.fd(), out.data() + used, out.size() - used, off_t(used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    out.resize(used);
    return true;
}

} // namespace

std::optional<PixelSize> pictureSize(std::string_view bytes) {
    if (auto size = pngSize(bytes))
        return size;
    return jpegSize(bytes);
}

std::string boundingBoxText(PixelSize size) {
    return "%%BoundingBox: 0 0 " + std::to_string(size.width) + " " + std::to_string(size.height) +
           "\n";
}

bool writeBoundingBox(const std::string& cardFolder, std::string_view storedPicturePath) {
    const MediaFilePath picture = resolveMediaPath(cardFolder, storedPicturePath);
    if (picture.path.empty())
        return false;
    // "bitmaps/7bild1.png" gets "bitmaps/7bild1.bb".
    const std::size_t slash = picture.path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string target = picture.path;
    const std::size_t dot = target.rfind('.');
    if (dot != std::string::npos && dot > nameStart)
        target.erase(dot);
    if (target.size() == nameStart)
        return false;
    target += ".bb";
    std::string bytes;
    if (!readHeader(picture.path, bytes))
        return false;
    const auto size = pictureSize(bytes);
    if (!size)
        return false;
    return writeFileAtomically(target, boundingBoxText(*size), {.sync = false});
}

} // namespace vokabrix
