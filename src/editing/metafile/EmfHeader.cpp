/*
 * Parses an EMF header from raw bytes and derives a pixel size, stopping at the first broken rule.
 * readEmfHeader compares lengths before it reads at an offset, because the small readers at the
 * top check nothing themselves. It then walks the records up to the stated length, and after that
 * computes the size from the frame or else the bounds. A failure goes through fail, which returns
 * an empty result and leaves the reason in the caller's optional error.
 */
#include "editing/metafile/EmfHeader.h"

#include <cmath>
#include <cstring>

namespace vokabrix::metafile {
namespace {

constexpr std::uint32_t kHeaderRecord = 1;
constexpr std::uint32_t kEofRecord = 14;
constexpr std::uint32_t kSignature = 0x464D4520; // " EMF"
constexpr std::size_t kMinHeaderSize = 88;

// memcpy copes with any alignment; at + 4 must not exceed b.size().
std::uint32_t u32(std::string_view b, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v; // EMF is little-endian, as is every machine this runs on
}

std::int32_t i32(std::string_view b, std::size_t at) {
    return static_cast<std::int32_t>(u32(b, at));
}

EmfRect rect(std::string_view b, std::size_t at) {
    return {i32(b, at), i32(b, at + 4), i32(b, at + 8), i32(b, at + 12)};
}

// Extent of an inclusive rectangle side, or 0 when it is empty or absurd.
std::int64_t extent(std::int32_t from, std::int32_t to) {
    // Widened first, since the span from -2147483648 to 2147483647 does not fit 32 signed bits.
    std::int64_t d = std::int64_t(to) - std::int64_t(from);
    return d > 0 ? d : 0;
}

std::optional<EmfHeader> fail(EmfError* error, EmfError why) {
    if (error)
        *error = why;
    return std::nullopt;
}

} // namespace

std::optional<EmfHeader> readEmfHeader(std::string_view bytes, EmfError* error) {
    if (error)
        *error = EmfError::None;
    if (bytes.size() < kMinHeaderSize)
        return fail(error, EmfError::TooShort);
    if (u32(bytes, 0) != kHeaderRecord || u32(bytes, 40) != kSignature)
        return fail(error, EmfError::NotEmf);

    EmfHeader h;
    const std::uint32_t headerSize = u32(bytes, 4);
    h.bounds = rect(bytes, 8);
    h.frame = rect(bytes, 24);
    h.bytes = u32(bytes, 48);
    h.records = u32(bytes, 52);
    if (headerSize < kMinHeaderSize || headerSize % 4 != 0 || h.bytes < headerSize)
        return fail(error, EmfError::BadHeader);
    // Past this check an offset below h.bytes is also inside the data, so the walk compares with
    // the stated length alone.
    if (h.bytes > bytes.size())
        return fail(error, EmfError::RecordPastEnd);

    // Every record must lie inside the stated length; the walk ends at EOF.
    std::size_t at = 0;
    while (at < h.bytes) {
        if (h.bytes - at < 8)
            return fail(error, EmfError::RecordPastEnd);
        const std::uint32_t type = u32(bytes, at);
        const std::uint32_t size = u32(bytes, at + 4);
        // A size of 0 would keep the walk in place for ever; at least 8 bytes guarantees progress.
        if (size < 8 || size % 4 != 0)
            return fail(error, EmfError::BadRecord);
        if (size > h.bytes - at)
            return fail(error, EmfError::RecordPastEnd);
        at += size;
        if (type == kEofRecord)
            break;
    }

    // Size in pixels: the frame (0.01 mm) at screen resolution, else the bounds.
    const double perHimetric = kScreenDpi / 2540.0;
    // A frame side from 0 to 2540 is 25.4 mm and gives 96 pixels.
    double w = std::round(double(extent(h.frame.left, h.frame.right)) * perHimetric);
    double hgt = std::round(double(extent(h.frame.top, h.frame.bottom)) * perHimetric);
    if (w < 1 || hgt < 1) {
        w = double(extent(h.bounds.left, h.bounds.right) + 1);
        hgt = double(extent(h.bounds.top, h.bounds.bottom) + 1);
        // Inverted bounds have extent 0 and would pass as one pixel after the + 1, so they are
        // caught here.
        if (h.bounds.right < h.bounds.left || h.bounds.bottom < h.bounds.top)
            return fail(error, EmfError::EmptySize);
    }
    // Tested while still double, so neither the product nor the casts below can overflow; 10000 by
    // 2500 just passes.
    if (w > kMaxSide || hgt > kMaxSide || w * hgt > double(kMaxPixels))
        return fail(error, EmfError::TooLarge);
    h.width = static_cast<int>(w);
    h.height = static_cast<int>(hgt);
    return h;
}

const char* describe(EmfError error) {
    switch (error) {
    case EmfError::None:
        return "valid";
    case EmfError::TooShort:
        return "shorter than a metafile header";
    case EmfError::NotEmf:
        return "not an enhanced metafile";
    case EmfError::BadHeader:
        return "impossible header";
    case EmfError::BadRecord:
        return "record with an impossible size";
    case EmfError::RecordPastEnd:
        return "record runs past the end";
    case EmfError::EmptySize:
        return "drawing without a size";
    case EmfError::TooLarge:
        return "drawing larger than allowed";
    }
    return "unknown";
}

} // namespace vokabrix::metafile
