#include "editing/core/PngEncoder.h"

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace vokabrix::editing {

namespace {

enum Filter : unsigned char { kUp = 2, kPaeth = 4 };

// The filters read the raw rows only, so the compiler vectorises their loops;
// inlined into the encoder, it keeps the plain loop for Paeth, three times slower.
[[gnu::noinline]] void filterUp(const unsigned char* __restrict row,
                                const unsigned char* __restrict above,
                                unsigned char* __restrict out, std::size_t bytes) {
    for (std::size_t x = 0; x < bytes; ++x)
        out[x] = static_cast<unsigned char>(row[x] - above[x]);
}

template <int Bpp>
[[gnu::noinline]] void filterPaeth(const unsigned char* __restrict row,
                                   const unsigned char* __restrict above,
                                   unsigned char* __restrict out, std::size_t bytes) {
    for (std::size_t x = 0; x < Bpp; ++x)
        out[x] = static_cast<unsigned char>(row[x] - above[x]);
    for (std::size_t x = Bpp; x < bytes; ++x) {
        const int a = row[x - Bpp], b = above[x], c = above[x - Bpp];
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        const int predicted = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        out[x] = static_cast<unsigned char>(row[x] - predicted);
    }
}

// The sum of the differences read as signed bytes: the smaller, the better
// the row compresses, as a rule.
unsigned long spread(const unsigned char* bytes, std::size_t count) {
    unsigned long sum = 0;
    for (std::size_t x = 0; x < count; ++x) {
        const int v = static_cast<signed char>(bytes[x]);
        sum += static_cast<unsigned long>(v < 0 ? -v : v);
    }
    return sum;
}

void putBigEndian(std::string& out, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes, 4);
}

// Appends a chunk's length and type, and returns where its CRC starts: the
// data follows, then endChunk.
std::size_t beginChunk(std::string& out, const char* type, std::uint32_t length) {
    putBigEndian(out, length);
    const std::size_t start = out.size();
    out.append(type, 4);
    return start;
}

void endChunk(std::string& out, std::size_t start) {
    putBigEndian(out, static_cast<std::uint32_t>(
                          libdeflate_crc32(0, out.data() + start, out.size() - start)));
}

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

} // namespace

bool encodePng(const PngPixels& pixels, std::string& out) {
    if (pixels.width == 0 || pixels.height == 0 || !pixels.rgb)
        return false;
    // The format's own limit per side; the filtered rows must fit one IDAT
    // chunk, whose length is at most 2^31 - 1.
    constexpr std::uint64_t kMaxSide = 0x7FFFFFFF;
    const int bpp = pixels.alpha ? 4 : 3;
    const std::uint64_t stride = std::uint64_t{pixels.width} * bpp;
    const std::uint64_t filteredSize = (stride + 1) * pixels.height;
    if (pixels.width > kMaxSide || pixels.height > kMaxSide || filteredSize > kMaxSide)
        return false;

    std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
        libdeflate_alloc_compressor(1));
    if (!compressor)
        return false;
    try {
        std::unique_ptr<unsigned char[]> filtered(new unsigned char[filteredSize]);
        // Rows with alpha are put together first; the first row's "above" is zero.
        std::vector<unsigned char> zero(stride, 0), current(stride), previous(stride), up(stride),
            paeth(stride);
        for (std::uint32_t y = 0; y < pixels.height; ++y) {
            const unsigned char* row = pixels.rgb + std::uint64_t{pixels.width} * 3 * y;
            if (pixels.alpha) {
                const unsigned char* alpha = pixels.alpha + std::uint64_t{pixels.width} * y;
                for (std::uint32_t x = 0; x < pixels.width; ++x) {
                    std::memcpy(&current[x * 4], row + x * 3, 3);
                    current[x * 4 + 3] = alpha[x];
                }
                row = current.data();
            }
            const unsigned char* above =
                y == 0 ? zero.data() : (pixels.alpha ? previous.data() : row - stride);
            unsigned char* target = filtered.get() + (stride + 1) * y;
            filterUp(row, above, up.data(), stride);
            if (bpp == 4)
                filterPaeth<4>(row, above, paeth.data(), stride);
            else
                filterPaeth<3>(row, above, paeth.data(), stride);
            const bool usePaeth = spread(paeth.data(), stride) < spread(up.data(), stride);
            target[0] = usePaeth ? kPaeth : kUp;
            std::memcpy(target + 1, usePaeth ? paeth.data() : up.data(), stride);
            if (pixels.alpha)
                current.swap(previous);
        }

        // Deflated into a buffer of its own, of which only what is written gets
        // memory, and copied once into a file of the size it has.
        const std::size_t bound = libdeflate_zlib_compress_bound(
            compressor.get(), static_cast<std::size_t>(filteredSize));
        std::unique_ptr<char[]> deflated(new char[bound]);
        const std::size_t packed =
            libdeflate_zlib_compress(compressor.get(), filtered.get(),
                                     static_cast<std::size_t>(filteredSize), deflated.get(), bound);
        filtered.reset();
        if (packed == 0 || packed > kMaxSide)
            return false;

        static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
        std::string png;
        png.reserve(8 + 25 + 12 + packed + 12);
        png.append(kSignature, 8);
        std::size_t chunk = beginChunk(png, "IHDR", 13);
        putBigEndian(png, pixels.width);
        putBigEndian(png, pixels.height);
        const char ihdr[5] = {8, static_cast<char>(pixels.alpha ? 6 : 2), 0, 0, 0};
        png.append(ihdr, 5);
        endChunk(png, chunk);
        chunk = beginChunk(png, "IDAT", static_cast<std::uint32_t>(packed));
        png.append(deflated.get(), packed);
        endChunk(png, chunk);
        chunk = beginChunk(png, "IEND", 0);
        endChunk(png, chunk);
        out = std::move(png);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace vokabrix::editing
