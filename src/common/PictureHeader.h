#pragma once

// The size of a picture from its header, before anything decodes it. A file
// of a few kilobytes can claim 20000 x 20000 pixels, and the decoder would
// allocate them all: every picture the program decodes (files, the clipboard,
// typeset LaTeX) is checked here first and refused above the limits.
//
//     std::string error;
//     const auto header = checkPicture(bytes, path, &error);
//     if (!header) show(error); else decode(bytes, header->format);

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vokabrix {

// The formats the program's image handlers read.
enum class PictureFormat { Png, Jpeg, Gif, Bmp, Xpm };

// Limits for pictures from outside, like those for metafile drawings.
inline constexpr std::uint32_t kMaxPictureSide = 20000;        // pixels per side
inline constexpr std::uint64_t kMaxPicturePixels = 25'000'000; // pixels of the picture
// A GIF decoder keeps every frame (one byte a pixel) before it converts the
// first: all frames together may hold this many pixels.
inline constexpr std::uint64_t kMaxGifFramePixels = 4 * kMaxPicturePixels;

struct PictureHeader {
    PictureFormat format = PictureFormat::Png;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Pixels the decoder holds at once: width * height, for a GIF all frames.
    std::uint64_t decodedPixels = 0;
    std::uint32_t frames = 1;
};

// The format and size the header states; nothing for bytes of no format the
// program reads, or a header without a size.
std::optional<PictureHeader> readPictureHeader(std::string_view bytes);

bool withinPictureLimits(const PictureHeader& header);

// The header when the bytes are a picture within the limits. Otherwise
// nothing, and error (if given) receives a German sentence naming the picture
// (name: a path or "Das Bild aus der Zwischenablage") and, when it is too
// large, its size.
std::optional<PictureHeader> checkPicture(std::string_view bytes, const std::string& name,
                                          std::string* error = nullptr);

} // namespace vokabrix
