#pragma once

// librsvg aborts the process on some absurd values (a font size of millions of
// pixels overflows its text layout). The converter copies such values from the
// metafile's records, so they are clamped before rasterising.

#include <string>

namespace vokabrix::metafile {

// Every font-size="..." attribute: not a finite number or below 0 becomes 0,
// above maxSize becomes maxSize.
std::string clampFontSizes(std::string svg, double maxSize);

} // namespace vokabrix::metafile
