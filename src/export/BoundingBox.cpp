#include "export/BoundingBox.h"

#include "common/AtomicFile.h"
#include "common/Cp1252.h"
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
    if (!isContainedRelativePath(storedPicturePath))
        return false;
    // Stored paths are Windows-1252; the files carry the same names in UTF-8.
    const std::string picture = cp1252ToUtf8(normalizeMediaPath(storedPicturePath));
    const std::size_t slash = picture.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : picture.substr(0, slash);
    std::string name = slash == std::string::npos ? picture : picture.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    if (name.empty())
        return false;
    std::string bytes;
    if (!readHeader(resolveMediaPath(cardFolder, picture), bytes))
        return false;
    // A picture the program refuses to show gets no box either.
    const auto header = readPictureHeader(bytes);
    if (!header || !withinPictureLimits(*header))
        return false;
    const PixelSize size{header->width, header->height};
    const std::string target = folder.empty() ? name + ".bb" : folder + "/" + name + ".bb";
    return writeFileAtomically(resolveMediaPath(cardFolder, target), boundingBoxText(size),
                               {.sync = false});
}

} // namespace vokabrix
