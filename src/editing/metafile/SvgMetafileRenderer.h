#pragma once

// EMF to SVG with libemf2svg, SVG to pixels with librsvg (which draws the
// text elements that office programs put into their metafiles).

#include "editing/metafile/MetafileRenderer.h"

namespace vokabrix::metafile {

class SvgMetafileRenderer : public MetafileRenderer {
public:
    std::unique_ptr<PreparedDrawing> prepare(std::string_view emf, int width, int height) override;
};

} // namespace vokabrix::metafile
