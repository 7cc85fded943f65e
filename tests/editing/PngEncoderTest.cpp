// PNG files of decoded pictures, read back with libpng: every pixel as it was,
// every chunk's checksum right, alpha only where the picture has it.

#include "editing/core/PngEncoder.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vokabrix::editing {
namespace {

struct Picture {
    std::uint32_t width = 0, height = 0;
    std::vector<unsigned char> rgb, alpha;
    PngPixels pixels() const {
        return {width, height, rgb.data(), alpha.empty() ? nullptr : alpha.data()};
    }
};

// Rows of sloping colours with a little grain, which "Paeth" predicts best,
// between rows of noise, which "Up" gets: both filters are chosen, and each
// predicts from rows the other filtered.
Picture picture(std::uint32_t width, std::uint32_t height, bool withAlpha, std::uint32_t seed) {
    Picture p{width, height, {}, {}};
    p.rgb.resize(std::size_t{width} * height * 3);
    if (withAlpha)
        p.alpha.resize(std::size_t{width} * height);
    std::uint32_t noise = seed;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t i = std::size_t{y} * width + x;
            for (int c = 0; c < 3; ++c) {
                noise = noise * 1664525 + 1013904223;
                const unsigned slope = x * (c + 1) + y * 5 + (noise >> 30);
                p.rgb[i * 3 + c] = static_cast<unsigned char>(y % 5 == 2 ? noise >> 24 : slope);
            }
            if (withAlpha)
                p.alpha[i] = static_cast<unsigned char>(y % 3 == 0 ? 255 : (x * 7 + noise) & 0xFF);
        }
    return p;
}

// libpng's reading of the file, which checks every chunk's CRC and the
// deflate stream's checksum; false with libpng's message on any fault.
bool decode(const std::string& png, Picture& out, bool& hasAlpha, std::string& fault) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        fault = image.message;
        return false;
    }
    hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        fault = image.message;
        png_image_free(&image);
        return false;
    }
    out = Picture{image.width, image.height, {}, {}};
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        out.rgb.insert(out.rgb.end(), rgba.begin() + i, rgba.begin() + i + 3);
        out.alpha.push_back(rgba[i + 3]);
    }
    return true;
}

TEST(PngEncoder, EveryPixelReadsBackAsItWasWrittenAtAnySize) {
    struct Case {
        std::uint32_t width, height;
    } const sizes[] = {{1, 1}, {2, 1}, {1, 7}, {3, 3}, {17, 13}, {640, 3}, {5, 400}, {257, 129}};
    for (const bool withAlpha : {false, true})
        for (const Case& size : sizes) {
            SCOPED_TRACE(testing::Message()
                         << size.width << " x " << size.height << (withAlpha ? " with alpha" : ""));
            const Picture written = picture(size.width, size.height, withAlpha, size.width);
            std::string png;
            ASSERT_TRUE(encodePng(written.pixels(), png));
            Picture read;
            bool hasAlpha = false;
            std::string fault;
            ASSERT_TRUE(decode(png, read, hasAlpha, fault)) << fault;
            EXPECT_EQ(read.width, written.width);
            EXPECT_EQ(read.height, written.height);
            EXPECT_EQ(hasAlpha, withAlpha);
            EXPECT_EQ(read.rgb, written.rgb);
            if (withAlpha)
                EXPECT_EQ(read.alpha, written.alpha);
            else
                EXPECT_EQ(read.alpha, std::vector<unsigned char>(read.alpha.size(), 255));
        }
}

TEST(PngEncoder, NoFileForAPictureWithoutPixels) {
    const Picture some = picture(4, 4, false, 1);
    std::string png = "as before";
    EXPECT_FALSE(encodePng({0, 4, some.rgb.data(), nullptr}, png));
    EXPECT_FALSE(encodePng({4, 0, some.rgb.data(), nullptr}, png));
    EXPECT_FALSE(encodePng({4, 4, nullptr, nullptr}, png));
    // Rows of this width cannot fit a PNG's one data chunk; nothing is read.
    EXPECT_FALSE(encodePng({0x40000000, 4, some.rgb.data(), nullptr}, png));
    EXPECT_EQ(png, "as before");
}

} // namespace
} // namespace vokabrix::editing
