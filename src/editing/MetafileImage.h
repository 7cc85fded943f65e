#pragma once

// Between the metafile layer's pixels and the toolkit's images.

#include "editing/metafile/Metafile.h"

#include <wx/image.h>

namespace vokabrix::editing {

// The pixels composed over white; an invalid image when there are none.
wxImage toImageOnWhite(const metafile::RgbaImage& pixels);

// The whole drawing at its own size on white; an invalid image when the
// metafile cannot be drawn.
wxImage renderMetafile(const metafile::Metafile& metafile, double zoom = 1.0);

} // namespace vokabrix::editing
