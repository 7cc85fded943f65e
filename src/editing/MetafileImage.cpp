/*
 * Converts metafile pixels to a wxImage over white; a failed step gives an invalid wxImage.
 */
#include "editing/MetafileImage.h"

#include <cstring>

namespace vokabrix::editing {

wxImage toImageOnWhite(const metafile::RgbaImage& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0)
        return {};
    wxImage image(pixels.width, pixels.height, false);
    if (!image.IsOk())
        return {};
    const std::vector<std::uint8_t> rgb = pixels.rgbOnWhite();
    // Both buffers must hold width * height * 3 bytes, so 2 by 2 pixels take 12.
    std::memcpy(image.GetData(), rgb.data(), rgb.size());
    return image;
}

wxImage renderMetafile(const metafile::Metafile& metafile, double zoom) {
    auto pixels = metafile.render(zoom);
    return pixels ? toImageOnWhite(*pixels) : wxImage();
}

} // namespace vokabrix::editing
