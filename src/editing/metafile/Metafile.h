#pragma once

// An enhanced metafile kept as the bytes it came as. Copies share the bytes
// and the converted drawing, so a drawing is converted once however often it
// is copied or drawn.

#include "editing/metafile/EmfHeader.h"
#include "editing/metafile/RgbaImage.h"

#include <memory>
#include <optional>
#include <string>

namespace vokabrix::metafile {

class Metafile {
public:
    // No metafile at all (not valid, no bytes).
    Metafile() = default;

    // Checks the bytes; an invalid metafile keeps them but draws nothing.
    static Metafile fromBytes(std::string bytes);
    // Reads a file through the file gate (common/MediaFile.h, at most
    // kMaxFileBytes); a missing file, FIFO or device gives an invalid metafile
    // and, when readError is given, the gate's message there.
    static Metafile fromFile(const std::string& path, std::string* readError = nullptr);

    bool isValid() const;
    EmfError error() const;
    const std::string& bytes() const;
    // Size of the drawing in pixels; 0 when not valid.
    int width() const;
    int height() const;

    // Writes the bytes up to the stated length to path (replacing a file there
    // safely). False for an invalid metafile or a failed write.
    bool writeFile(const std::string& path) const;

    // The region of the drawing scaled by zoom, or the whole drawing. Nothing
    // for an invalid metafile, a zoom <= 0, a region larger than the raster
    // limit, or a drawing the converter refuses.
    std::optional<RgbaImage> render(double zoom, const Region& region) const;
    std::optional<RgbaImage> render(double zoom = 1.0) const;

    // True when both hold the same bytes object (copies of one another).
    bool sameAs(const Metafile& other) const { return data_ == other.data_; }

private:
    struct Data;
    std::shared_ptr<Data> data_;
};

} // namespace vokabrix::metafile
