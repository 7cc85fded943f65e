// Picture sizes from the header, before anything decodes the picture: files of
// every format the program reads, written by ImageMagick and libpng, and the
// same files with headers that claim more than they hold.

#include "common/PictureHeader.h"
#include "common/MediaFile.h"
#include "common/ProcessRunner.h"

#include "TempFolder.h"
#include "support/LargePng.h"

#include <gtest/gtest.h>

namespace vokabrix::test {
namespace {

// ImageMagick picks the format from the extension of name. A failed run is reported but does not
// stop here, because ASSERT cannot be used in a function that returns a value; the caller then
// gets whatever slurp finds, an empty string if there is no file.
std::string picture(const TempFolder& dir, const std::string& name, const std::string& size) {
    const std::string path = dir.file(name);
    ProcessOptions options;
    options.timeout = std::chrono::seconds(60);
    EXPECT_TRUE(processRunner()
                    .run({"convert", "-size", size, "gradient:red-blue", path}, options)
                    .succeeded())
        << name;
    return slurp(path);
}

// Most significant byte first: 5000 is 0x1388 and becomes 00 00 13 88.
void putBig(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = char(v >> (24 - 8 * i));
}
// Least significant byte first: 5000 in two bytes becomes 88 13. With a count of 2, values above
// 65535 would lose their upper bits, so the claims in the test stop there.
void putLittle(std::string& bytes, std::size_t at, std::uint32_t v, int count) {
    for (int i = 0; i < count; ++i)
        bytes[at + std::size_t(i)] = char(v >> (8 * i));
}

// The picture's header claims width x height.
std::string claiming(std::string bytes, PictureFormat format, std::uint32_t w, std::uint32_t h) {
    switch (format) {
    case PictureFormat::Png:
        // The 8 bytes of signature, 4 of chunk length and 4 of chunk type put the width at 16. The
        // checksum of the chunk is left as it was, so the claims expected to pass do so with a
        // checksum that no longer matches.
        putBig(bytes, 16, w);
        putBig(bytes, 20, h);
        break;
    case PictureFormat::Jpeg: {
        // FF C0 starts the frame header of a baseline JPEG. Two bytes of length and one of
        // precision follow, then the height before the width, each in two bytes.
        const std::size_t sof = bytes.find("\xFF\xC0");
        EXPECT_NE(sof, std::string::npos);
        bytes[sof + 5] = char(h >> 8), bytes[sof + 6] = char(h);
        bytes[sof + 7] = char(w >> 8), bytes[sof + 8] = char(w);
        break;
    }
    case PictureFormat::Gif:
        // The screen size follows the six signature bytes and has 16 bits per side.
        putLittle(bytes, 6, w, 2);
        putLittle(bytes, 8, h, 2);
        break;
    case PictureFormat::Bmp:
        // The 14 bytes of file header and the 4 bytes giving the info header's size come before
        // the width.
        putLittle(bytes, 18, w, 4);
        putLittle(bytes, 22, h, 4);
        break;
    case PictureFormat::Xpm: {
        // XPM is text, so the numbers may change length and the string is replaced, not patched in
        // place. The search depends on the sample having been made as 64x48.
        const std::size_t at = bytes.find("\"64 48 ");
        EXPECT_NE(at, std::string::npos);
        bytes.replace(at, 7, "\"" + std::to_string(w) + " " + std::to_string(h) + " ");
        break;
    }
    }
    return bytes;
}

// frames copies of the one frame of a GIF that ImageMagick wrote.
std::string animation(const std::string& gif, int frames) {
    // Bit 0x80 of byte 10 says that a global colour table follows the 13 header bytes; the low
    // three bits n stand for 2 << n colours of three bytes. With n = 7 that is 256 colours or 768
    // bytes, so the first frame starts at 781.
    const std::size_t colours =
        (static_cast<unsigned char>(gif[10]) & 0x80) ? 3u * (2u << (gif[10] & 0x07)) : 0;
    const std::size_t start = 13 + colours;
    const std::string frame = gif.substr(start, gif.size() - 1 - start); // without the trailer
    std::string out = gif.substr(0, start);
    // Both GIF signatures have six bytes, so the offsets stay valid.
    out.replace(0, 6, "GIF89a");
    for (int i = 0; i < frames; ++i)
        out += frame;
    return out + ";";
}

TEST(PictureHeader, ReadsTheSizeOfEveryFormatAndRefusesClaimsAboveTheLimits) {
    TempFolder dir;
    struct Format {
        PictureFormat format;
        const char* file;
    };
    const Format formats[] = {{PictureFormat::Png, "a.png"},
                              {PictureFormat::Jpeg, "a.jpg"},
                              {PictureFormat::Gif, "a.gif"},
                              {PictureFormat::Bmp, "a.bmp"},
                              {PictureFormat::Xpm, "a.xpm"}};
    for (const Format& f : formats) {
        SCOPED_TRACE(f.file);
        const std::string bytes = picture(dir, f.file, "64x48");
        const auto header = checkPicture(bytes, f.file);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->format, f.format);
        EXPECT_EQ(header->width, 64u);
        EXPECT_EQ(header->height, 48u);

        struct Claim {
            std::uint32_t w, h;
            bool refused;
        };
        // 5000 x 5000 and 20000 x 1250 are both exactly 25,000,000 pixels and pass, the second
        // with its side at the limit too. 5001 x 5000 is 5000 pixels too many; 20001 x 100 has few
        // pixels but one side too long.
        for (const Claim& c :
             {Claim{5000, 5000, false}, Claim{20000, 1250, false}, Claim{5001, 5000, true},
              Claim{20001, 100, true}, Claim{20000, 20000, true}, Claim{65535, 65535, true}}) {
            SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
            std::string error;
            // The pixel data is still that of 64 x 48, so a claim can pass only if nothing
            // compares it with the data.
            const auto claimed = checkPicture(claiming(bytes, f.format, c.w, c.h), f.file, &error);
            EXPECT_EQ(!claimed, c.refused);
            if (c.refused) {
                EXPECT_EQ(error, "Das Bild \"" + std::string(f.file) + "\" ist zu groß: " +
                                     std::to_string(c.w) + " × " + std::to_string(c.h) +
                                     " Pixel (höchstens 25 Millionen Pixel und 20000 Pixel "
                                     "je Seite).");
            }
        }
    }

    // Most of these begin like a known format but end before the size, so a reader that trusted
    // the signature alone would run past the end.
    for (std::string_view broken :
         {std::string_view(""), std::string_view("\x89PNG"), std::string_view("\xff\xd8\xff"),
          std::string_view("GIF89a"), std::string_view("BM"), std::string_view("/* XPM */"),
          std::string_view("Das ist kein Bild.")}) {
        std::string error;
        EXPECT_FALSE(checkPicture(broken, "x.png", &error)) << broken;
        EXPECT_EQ(error, "Die Datei \"x.png\" ist kein lesbares Bild.");
    }
}

TEST(PictureHeader, AnAnimationCountsAllItsFrames) {
    // The decoder keeps every frame: a hundred frames of 1000 x 1000 pass,
    // a hundred and one are refused.
    TempFolder dir;
    const std::string frame = picture(dir, "frame.gif", "1000x1000");
    // One frame has a million pixels, far below the limit for a single picture, so only the sum
    // over the frames can refuse it. An empty name makes the message speak of the clipboard.
    const auto hundred = checkPicture(animation(frame, 100), "");
    ASSERT_TRUE(hundred);
    EXPECT_EQ(hundred->frames, 100u);
    EXPECT_EQ(hundred->decodedPixels, 100'000'000u);
    std::string error;
    EXPECT_FALSE(checkPicture(animation(frame, 101), "", &error));
    EXPECT_EQ(error, "Das Bild aus der Zwischenablage ist zu groß: 101 Einzelbilder von "
                     "1000 × 1000 Pixel (höchstens 100 Millionen Pixel in allen Einzelbildern).");
}

TEST(PictureHeader, TheGateRefusesALargePictureBeforeAnythingDecodesIt) {
    TempFolder dir;
    const std::string path = dir.file("gross.png");
    ASSERT_TRUE(writeLargePng(path, 20000, 20000));
    // 400 million pixels fit in less than 256 KiB here, so a limit on the file's size would not
    // stop this picture.
    EXPECT_LT(std::filesystem::file_size(path), 256u * 1024);
    std::string bytes = "unberührt", error;
    EXPECT_FALSE(readPictureFile(path, bytes, &error));
    EXPECT_EQ(bytes, "unberührt");
    EXPECT_NE(error.find("20000 × 20000 Pixel"), std::string::npos) << error;

    const std::string small = dir.file("klein.png");
    ASSERT_TRUE(writeLargePng(small, 300, 200));
    const auto header = readPictureFile(small, bytes, &error);
    ASSERT_TRUE(header);
    EXPECT_EQ(bytes, slurp(small));
    EXPECT_EQ(header->width, 300u);
}

} // namespace
} // namespace vokabrix::test
