/*
 * Flattens RGBA pixels onto white; rgba must hold width * height * 4 bytes.
 */
#include "editing/metafile/RgbaImage.h"

namespace vokabrix::metafile {

std::vector<std::uint8_t> RgbaImage::rgbOnWhite() const {
    std::vector<std::uint8_t> rgb(std::size_t(width) * std::size_t(height) * 3);
    const std::uint8_t* in = rgba.data();
    std::uint8_t* out = rgb.data();
    for (std::size_t i = 0, n = std::size_t(width) * std::size_t(height); i < n; ++i) {
        const unsigned a = in[3];
        // Adding 127 rounds to nearest: value 10 at alpha 100 is 40525 / 255, about 158.9, stored
        // as 159.
        for (int c = 0; c < 3; ++c)
            out[c] = static_cast<std::uint8_t>((in[c] * a + 255 * (255 - a) + 127) / 255);
        in += 4;
        out += 3;
    }
    return rgb;
}

} // namespace vokabrix::metafile
