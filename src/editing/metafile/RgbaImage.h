#pragma once

#include <cstdint>
#include <vector>

namespace vokabrix::metafile {

// Pixels row by row, four bytes each: red, green, blue, alpha (not premultiplied).
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // Three bytes a pixel, composed over white.
    std::vector<std::uint8_t> rgbOnWhite() const;
};

// A part of a drawing scaled by some zoom, in scaled pixels.
struct Region {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

} // namespace vokabrix::metafile
