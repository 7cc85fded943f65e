#pragma once

// A PNG of any size written row by row with libpng: one bit a pixel, all
// white, so a picture of 20000 x 20000 pixels takes a few dozen kilobytes on
// disk and almost nothing while it is written. Decoded, it needs gigabytes.
// Tests that use this link PNG::PNG.

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vokabrix::test {

inline bool writeLargePng(const std::string& path, unsigned width, unsigned height) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row((width + 7) / 8, 0xFF);
        for (unsigned y = 0; y < height; ++y)
            png_write_row(png, row.data());
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}

} // namespace vokabrix::test
