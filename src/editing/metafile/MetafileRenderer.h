#pragma once

// Drawing a metafile needs a converter: the program uses libemf2svg and
// librsvg; tests may install their own to count or refuse conversions.

#include "editing/metafile/RgbaImage.h"

#include <memory>
#include <optional>
#include <string_view>

namespace vokabrix::metafile {

// One metafile, converted once, rasterised at any zoom.
class PreparedDrawing {
public:
    virtual ~PreparedDrawing() = default;
    // The region of the drawing scaled by zoom (the whole drawing scaled is
    // width * zoom by height * zoom pixels). Nothing when rasterising fails.
    virtual std::optional<RgbaImage> render(double zoom, const Region& region) const = 0;
};

class MetafileRenderer {
public:
    virtual ~MetafileRenderer() = default;
    // Converts checked EMF bytes whose drawing is width by height pixels.
    // Nothing when the conversion fails.
    virtual std::unique_ptr<PreparedDrawing> prepare(std::string_view emf, int width,
                                                     int height) = 0;
};

// The renderer the program uses; tests may install their own (not owned).
MetafileRenderer& metafileRenderer();
void setMetafileRenderer(MetafileRenderer* renderer); // nullptr restores the default

} // namespace vokabrix::metafile
