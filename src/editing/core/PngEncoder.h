#pragma once

// PNG files of decoded pictures, made fast enough to build a card while the
// learner waits: each row is filtered with "Up" or "Paeth", whichever leaves
// the smaller differences, and all rows are deflated at once at libdeflate's
// fastest level. A photo of 2000 x 1500 pixels takes a third to a quarter of
// the time libpng takes at zlib's fastest level, and comes out a little smaller.
//
//     std::string png;
//     if (encodePng({width, height, rgb, nullptr}, png)) write(png);

#include <cstdint>
#include <string>

namespace vokabrix::editing {

struct PngPixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    const unsigned char* rgb = nullptr;   // width * height * 3 bytes, rows top down
    const unsigned char* alpha = nullptr; // width * height bytes, or null for none
};

// Replaces out with an 8-bit RGB (or RGBA, with alpha) PNG of pixels; false
// for an empty picture, one beyond the format's or memory's limits.
bool encodePng(const PngPixels& pixels, std::string& out);

} // namespace vokabrix::editing
