#include "editing/core/CardTextFile.h"

#include "common/MediaFile.h"

#include <utility>

namespace vokabrix::editing {

bool readTextFile(const std::string& path, std::string& out) {
    // Through the gate for outside files: a FIFO or device is refused at once.
    MediaFile file = MediaFile::open(path, FileKind::Text);
    if (!file || file.size() > kMaxTextFileSize)
        return false;
    std::string bytes;
    if (!file.readAll(bytes) || bytes.size() > kMaxTextFileSize)
        return false;
    out = std::move(bytes);
    return true;
}

} // namespace vokabrix::editing
