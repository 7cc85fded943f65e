#pragma once

// Reads the header of an enhanced metafile (EMF) and checks that its records
// lie inside the data, before anything else touches the bytes.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vokabrix::metafile {

// Limits for drawings from outside: a header may claim any size, and nothing
// may be allocated on its word alone.
inline constexpr int kMaxSide = 10000;                  // pixels per side
inline constexpr std::int64_t kMaxPixels = 25'000'000;  // pixels of the whole drawing
inline constexpr std::size_t kMaxFileBytes = 64u << 20; // bytes of one file
inline constexpr int kScreenDpi = 96;                   // pixels per inch of sizes

struct EmfRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct EmfHeader {
    EmfRect bounds;          // device units, inclusive
    EmfRect frame;           // 0.01 mm, inclusive
    std::uint32_t bytes = 0; // length of the metafile as the header gives it
    std::uint32_t records = 0;
    int width = 0; // pixels: the frame at kScreenDpi (or the bounds)
    int height = 0;
};

enum class EmfError {
    None,
    TooShort,      // less than a header
    NotEmf,        // first record is no header, or the signature is wrong
    BadHeader,     // header record size or stated length impossible
    BadRecord,     // a record size below 8 or not a multiple of 4
    RecordPastEnd, // a record runs past the end of the data
    EmptySize,     // neither frame nor bounds give a size
    TooLarge,      // the claimed size is above the limits
};

// Checks the header and walks every record. Trailing bytes after the length
// the header states are ignored.
std::optional<EmfHeader> readEmfHeader(std::string_view bytes, EmfError* error = nullptr);

const char* describe(EmfError error);

} // namespace vokabrix::metafile
