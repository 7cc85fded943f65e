/*
 * Checks how readEmfHeader judges a metafile, starting from a real plot so that a refusal can be
 * traced to one deliberate edit. Each Case changes its own copy of the bytes, mostly through
 * put32, and names the EmfError that must come back. The offsets are those of the EMF header
 * record: its size at 4, the bounds in pixels at 8, the frame in 0.01 mm at 24, the signature at
 * 40 and the stated file length at 48.
 */
#include "RealFiles.h"

#include "editing/metafile/EmfHeader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace vokabrix::metafile {
namespace {

using test::readBytes;
using test::RealFiles;

void put32(std::string& b, std::size_t at, std::uint32_t v) {
    // Copies bytes because the offset need not be aligned for a 32-bit access. The caller must
    // keep at + 4 within the string.
    std::memcpy(&b[at], &v, 4);
}
std::uint32_t get32(const std::string& b, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
}
// Offset of the second record (the first after the header).
std::size_t second(const std::string& b) {
    // The header is the first record and holds its own size at offset 4, so that size is where the
    // next one starts.
    return get32(b, 4);
}

TEST(EmfHeader, ReadsARealMetafile) {
    const std::string bytes = readBytes(RealFiles::get().emfPlot);
    EmfError error;
    auto header = readEmfHeader(bytes, &error);
    ASSERT_TRUE(header) << describe(error);
    EXPECT_EQ(error, EmfError::None);
    EXPECT_EQ(header->bytes, bytes.size());
    // gnuplot was asked for 400 x 300 pixels.
    EXPECT_NEAR(header->width, 400, 3);
    // The frame is stored in 0.01 mm, so converting it back to pixels may be off by a little.
    EXPECT_NEAR(header->height, 300, 3);
}

struct Case {
    const char* name;
    std::function<void(std::string&)> mutate;
    EmfError expected;
};

class EmfHeaderBadInput : public ::testing::TestWithParam<Case> {};

TEST_P(EmfHeaderBadInput, IsRefusedWithItsReason) {
    std::string bytes = readBytes(RealFiles::get().emfPlot);
    GetParam().mutate(bytes);
    // Starts as None, so the expected reason can only come from readEmfHeader.
    EmfError error = EmfError::None;
    EXPECT_FALSE(readEmfHeader(bytes, &error));
    EXPECT_EQ(error, GetParam().expected) << describe(error);
}

// A frame of about n pixels at 96 dpi, in 0.01 mm.
std::uint32_t framePixels(int n) {
    // For example, 20000 pixels give 529166, or about 5.3 m. The product is formed in 64 bits, so
    // a large n does not overflow before the division.
    return std::uint32_t(std::int64_t(n) * 2540 / 96);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EmfHeaderBadInput,
    ::testing::Values(
        Case{"Empty", [](std::string& b) { b.clear(); }, EmfError::TooShort},
        Case{"ShorterThanHeader", [](std::string& b) { b.resize(87); }, EmfError::TooShort},
        Case{"WrongSignature", [](std::string& b) { b[40] = 'X'; }, EmfError::NotEmf},
        Case{"FirstRecordNoHeader", [](std::string& b) { put32(b, 0, 2); }, EmfError::NotEmf},
        Case{"PngBytes", [](std::string& b) { b = "\x89PNG\r\n\x1a\n" + std::string(200, 'x'); },
             EmfError::NotEmf},
        Case{"HeaderSizeZero", [](std::string& b) { put32(b, 4, 0); }, EmfError::BadHeader},
        Case{"StatedLengthBelowHeader", [](std::string& b) { put32(b, 48, 40); },
             EmfError::BadHeader},
        Case{"TruncatedFile", [](std::string& b) { b.resize(b.size() / 2); },
             EmfError::RecordPastEnd},
        Case{"StatedLengthPastEnd", [](std::string& b) { put32(b, 48, b.size() + 4); },
             EmfError::RecordPastEnd},
        Case{"RecordOfSizeZero", [](std::string& b) { put32(b, second(b) + 4, 0); },
             EmfError::BadRecord},
        Case{"RecordSizeNotMultipleOfFour", [](std::string& b) { put32(b, second(b) + 4, 10); },
             EmfError::BadRecord},
        Case{"RecordRunsPastEnd", [](std::string& b) { put32(b, second(b) + 4, 0x7FFFFFF0); },
             EmfError::RecordPastEnd},
        Case{"ClaimsHundredThousandPixelsSquare",
             [](std::string& b) {
                 // Right and bottom edge of the frame; left and top stay as the plot has them.
                 put32(b, 24 + 8, framePixels(100000));
                 put32(b, 24 + 12, framePixels(100000));
             },
             EmfError::TooLarge},
        Case{"BoundsClaimHundredThousandPixels",
             [](std::string& b) {
                 // An empty frame leaves the bounds as the source of the size. Their edges are
                 // inclusive, so 0 to 99999 means 100000 pixels.
                 for (int i = 0; i < 4; ++i)
                     put32(b, 24 + 4 * i, 0);
                 put32(b, 8 + 8, 99999);
                 put32(b, 8 + 12, 99999);
             },
             EmfError::TooLarge},
        Case{"OneSideTooLong", [](std::string& b) { put32(b, 24 + 8, framePixels(20000)); },
             EmfError::TooLarge},
        Case{"NoSizeAtAll",
             [](std::string& b) {
                 for (int i = 0; i < 4; ++i)
                     put32(b, 24 + 4 * i, 0);
                 // The frame is empty and the bounds run backwards, from 10 to 5, so neither
                 // yields a width.
                 put32(b, 8, 10);
                 put32(b, 8 + 8, 5);
             },
             EmfError::EmptySize}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EmfHeader, IgnoresBytesBehindTheStatedLength) {
    std::string bytes = readBytes(RealFiles::get().emfPlot);
    const std::size_t length = bytes.size();
    // The length stated in the header is unchanged, so the 100 extra bytes lie outside the
    // metafile and must not be read as records.
    bytes += std::string(100, '\xFF');
    auto header = readEmfHeader(bytes);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->bytes, length);
}

} // namespace
} // namespace vokabrix::metafile
