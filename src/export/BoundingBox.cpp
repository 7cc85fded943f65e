#include "export/BoundingBox.h"

#include "common/AtomicFile.h"
#include "common/MediaFile.h"
#include "common/PictureHeader.h"
#include "model/MediaPaths.h"

namespace vokabrix {
namespace {

// The start of the picture, where its size stands, read through the file gate
// (no FIFOs or devices).
bool readHeader(const std::string& path, std::string& out) {
    MediaFile file = MediaFile::open(path, FileKind::Picture);
    return file && file.readStart(out, 256 * 1024);
}

} // namespace

std::optional<PixelSize> pictureSize(std::string_view bytes) {
    const auto header = readPictureHeader(bytes);
    if (!header)
        return std::nullopt;
    return PixelSize{header->width, header->height};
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
    const std::size_t slash = picture.relative.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string target = picture.relative;
    const std::size_t dot = target.rfind('.');
    if (dot != std::string::npos && dot > nameStart)
        target.erase(dot);
    if (target.size() == nameStart)
        return false;
    target += ".bb";
    std::string bytes;
    if (!readHeader(picture.path, bytes))
        return false;
    // A picture the program refuses to show gets no box either.
    const auto header = readPictureHeader(bytes);
    if (!header || !withinPictureLimits(*header))
        return false;
    // Written below the card file folder without following a link on the way.
    return writeFileBelow(cardFolder, target, boundingBoxText({header->width, header->height}),
                          {.sync = false});
}

} // namespace vokabrix
