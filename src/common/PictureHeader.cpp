/*
 * Finds the dimensions of a picture from its headers, without decoding it, and decides whether it
 * is small enough to be decoded. Each of the five formats has a reader that returns nothing on a
 * foreign signature or an unusable header and otherwise passes its result through sized.
 * readPictureHeader tries them in turn; checkPicture joins this with withinPictureLimits and
 * builds the German message. decodedPixels stands for what the decoder has to keep: width times
 * height, except that the frames of a GIF add up.
 */
#include "common/PictureHeader.h"

#include "common/MediaFile.h"

#include <algorithm>
#include <cctype>

namespace vokabrix {
namespace {

// The index is not checked here or in the two functions below; each caller first compares the size
// with the bytes it needs.
unsigned byteAt(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

// Takes up to four bytes, the most significant first: 01 2C gives 300.
std::uint32_t bigEndian(std::string_view bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | byteAt(bytes, at + std::size_t(i));
    return value;
}

// Runs backwards because the last byte is the most significant: 2C 01 gives 300.
std::uint32_t littleEndian(std::string_view bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | byteAt(bytes, at + std::size_t(i));
    return value;
}

std::optional<PictureHeader> sized(PictureFormat format, std::uint64_t width,
                                   std::uint64_t height) {
    if (width == 0 || height == 0)
        return std::nullopt;
    // Sizes above the side limit are kept as "too large", not as wrong.
    const std::uint64_t cap = std::uint64_t(kMaxPictureSide) * 1000;
    PictureHeader h;
    h.format = format;
    h.width = std::uint32_t(std::min(width, cap));
    h.height = std::uint32_t(std::min(height, cap));
    h.decodedPixels = std::uint64_t(h.width) * h.height;
    return h;
}

std::optional<PictureHeader> png(std::string_view bytes) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    // IHDR must be the first chunk: its length follows the signature at 8, its name stands at 12,
    // the width at 16 and the height at 20, hence at least 24 bytes.
    if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR")
        return std::nullopt;
    return sized(PictureFormat::Png, bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4));
}

// Walks the markers up to the first start of frame.
std::optional<PictureHeader> jpeg(std::string_view bytes) {
    if (bytes.size() < 4 || byteAt(bytes, 0) != 0xFF || byteAt(bytes, 1) != 0xD8)
        return std::nullopt;
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (byteAt(bytes, at) != 0xFF)
            return std::nullopt;
        const unsigned marker = byteAt(bytes, at + 1);
        // Extra FF bytes may pad the space before a marker; moving on by one makes the last of
        // them the marker's start.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const std::uint32_t length = bigEndian(bytes, at + 2, 2);
        // C4, C8 and CC lie within the range of the frame markers but start no frame (C4 holds
        // Huffman tables); without the exceptions their contents would be read as a size.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // The marker, two length bytes and one precision byte come first, then the height at
            // at + 5 and the width at at + 7, nine bytes together.
            if (at + 9 > bytes.size())
                return std::nullopt;
            return sized(PictureFormat::Jpeg, bigEndian(bytes, at + 7, 2),
                         bigEndian(bytes, at + 5, 2));
        }
        // The length counts its own two bytes, so a smaller value is malformed.
        if (length < 2)
            return std::nullopt;
        // From at = 2, a length of 16 leads to the next marker at 20.
        at += 2 + length;
    }
    return std::nullopt;
}

// Skips a chain of data sub-blocks starting at at; false when the data ends first.
bool skipSubBlocks(std::string_view bytes, std::size_t& at) {
    // Each block is a length byte followed by that many bytes, and a length of 0 closes the chain.
    // A length pointing past the data ends the loop before anything is read there.
    while (at < bytes.size()) {
        const unsigned length = byteAt(bytes, at);
        ++at;
        if (length == 0)
            return true;
        at += length;
    }
    return false;
}

// The screen and every frame: the decoder keeps all frames of an animation.
std::optional<PictureHeader> gif(std::string_view bytes) {
    if (bytes.size() < 13 || (bytes.substr(0, 6) != "GIF87a" && bytes.substr(0, 6) != "GIF89a"))
        return std::nullopt;
    const bool animation = bytes.substr(3, 3) == "89a";
    std::uint64_t width = littleEndian(bytes, 6, 2), height = littleEndian(bytes, 8, 2);
    std::size_t at = 13;
    // The top bit announces a global colour table of three bytes per entry. The low bits give its
    // size: 7 means 2 << 7 = 256 entries, or 768 bytes to skip.
    if (byteAt(bytes, 10) & 0x80)
        at += 3u * (2u << (byteAt(bytes, 10) & 0x07));
    std::uint64_t framePixels = 0;
    std::uint32_t frames = 0;
    while (at < bytes.size()) {
        const unsigned type = byteAt(bytes, at++);
        if (type == 0x3B)
            break;
        if (type == 0x21) {
            ++at; // the extension's label
            if (!skipSubBlocks(bytes, at))
                break;
        } else if (type == 0x2C) {
            // Damaged or cut data only ends the walk; the frames counted so far still make a
            // header.
            if (at + 9 > bytes.size())
                break;
            const std::uint64_t w = littleEndian(bytes, at + 4, 2),
                                h = littleEndian(bytes, at + 6, 2);
            const unsigned flags = byteAt(bytes, at + 8);
            at += 9;
            if (flags & 0x80)
                at += 3u * (2u << (flags & 0x07));
            if (frames == 0) {
                // The first frame may be larger than the screen it claims.
                width = std::max(width, w);
                height = std::max(height, h);
            }
            framePixels += w * h;
            ++frames;
            // A GIF87a is measured by its first frame alone.
            if (!animation)
                break;
            ++at; // the code size
            if (!skipSubBlocks(bytes, at))
                break;
        } else {
            break;
        }
    }
    if (frames == 0)
        return std::nullopt;
    auto header = sized(PictureFormat::Gif, width, height);
    if (header) {
        // Three full frames of 100 × 100 on a screen of that size give 30,000 here instead of
        // 10,000. The maximum keeps the screen's area when the frames cover less.
        header->decodedPixels = std::max(header->decodedPixels, framePixels);
        header->frames = frames;
    }
    return header;
}

std::optional<PictureHeader> bmp(std::string_view bytes) {
    if (bytes.size() < 22 || bytes.substr(0, 2) != "BM")
        return std::nullopt;
    const std::uint32_t infoSize = littleEndian(bytes, 14, 4);
    if (infoSize == 12) // the old core header: 16-bit sizes
        return sized(PictureFormat::Bmp, littleEndian(bytes, 18, 2), littleEndian(bytes, 20, 2));
    // The 32-bit height at 22 ends at byte 26, while the core header above is complete with 22.
    if (bytes.size() < 26)
        return std::nullopt;
    const auto width = static_cast<std::int32_t>(littleEndian(bytes, 18, 4));
    // Signed, since the sign tells the row order. It is widened to 64 bits before it is negated,
    // because -2147483648 has no positive counterpart in 32 bits. A height of 0 is refused by
    // sized.
    const auto height = static_cast<std::int32_t>(littleEndian(bytes, 22, 4));
    if (width <= 0)
        return std::nullopt;
    // A negative height is a picture stored top row first.
    const std::uint64_t rows =
        height < 0 ? std::uint64_t(-std::int64_t(height)) : std::uint64_t(height);
    return sized(PictureFormat::Bmp, std::uint64_t(width), rows);
}

// "/* XPM */" and, in the first string, "width height colours characters".
std::optional<PictureHeader> xpm(std::string_view bytes) {
    if (bytes.substr(0, 9) != "/* XPM */")
        return std::nullopt;
    // The first string outside comments.
    std::size_t quote = 9;
    for (;;) {
        quote = bytes.find_first_of("\"/", quote);
        if (quote == std::string_view::npos)
            return std::nullopt;
        if (bytes[quote] == '"')
            break;
        // A quote inside a comment must not pass for the start of the first string, so the search
        // jumps to the comment's end.
        if (bytes.substr(quote, 2) == "/*") {
            quote = bytes.find("*/", quote + 2);
            if (quote == std::string_view::npos)
                return std::nullopt;
        }
        quote += 1;
    }
    std::uint64_t values[2] = {0, 0};
    std::size_t at = quote + 1;
    // A string "32 16 2 1" gives 32 and 16; the numbers after them are not looked at.
    for (std::uint64_t& value : values) {
        while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t'))
            ++at;
        if (at >= bytes.size() || !std::isdigit(static_cast<unsigned char>(bytes[at])))
            return std::nullopt;
        // The cap is applied at every digit, so a long run of digits stays at 2^40 instead of
        // overflowing.
        while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at]))) {
            value = std::min<std::uint64_t>(value * 10 + std::uint64_t(bytes[at] - '0'),
                                            std::uint64_t(1) << 40);
            ++at;
        }
    }
    return sized(PictureFormat::Xpm, values[0], values[1]);
}

std::string subject(const std::string& name) {
    return name.empty() ? std::string("Das Bild aus der Zwischenablage")
                        : "Das Bild " + quotedPath(name);
}

} // namespace

// The signatures exclude one another, so the order of the readers does not change the result.
std::optional<PictureHeader> readPictureHeader(std::string_view bytes) {
    for (auto reader : {png, jpeg, gif, bmp, xpm})
        if (auto header = reader(bytes))
            return header;
    return std::nullopt;
}

// A GIF has two pixel limits to meet: its area counts against kMaxPicturePixels, the sum of its
// frames against kMaxGifFramePixels. For the other formats both tests look at the same number.
bool withinPictureLimits(const PictureHeader& header) {
    const std::uint64_t pixels = std::uint64_t(header.width) * header.height;
    const std::uint64_t decodeLimit =
        header.format == PictureFormat::Gif ? kMaxGifFramePixels : kMaxPicturePixels;
    return header.width <= kMaxPictureSide && header.height <= kMaxPictureSide &&
           pixels <= kMaxPicturePixels && header.decodedPixels <= decodeLimit;
}

// Returns the header only when it is readable and within the limits. error may be null and is
// written only on a refusal.
std::optional<PictureHeader> checkPicture(std::string_view bytes, const std::string& name,
                                          std::string* error) {
    const auto header = readPictureHeader(bytes);
    if (!header) {
        if (error)
            *error = name.empty() ? "Das Bild aus der Zwischenablage ist kein lesbares Bild."
                                  : "Die Datei " + quotedPath(name) + " ist kein lesbares Bild.";
        return std::nullopt;
    }
    if (withinPictureLimits(*header))
        return header;
    if (!error)
        return std::nullopt;
    const std::string size =
        std::to_string(header->width) + " × " + std::to_string(header->height) + " Pixel";
    // Repeats the side and area tests of withinPictureLimits. If they hold, decodedPixels must
    // have failed, which only a GIF can bring about, so the message gives the number of frames.
    const bool onlyTheFrames = header->width <= kMaxPictureSide &&
                               header->height <= kMaxPictureSide &&
                               std::uint64_t(header->width) * header->height <= kMaxPicturePixels;
    if (onlyTheFrames)
        *error = subject(name) + " ist zu groß: " + std::to_string(header->frames) +
                 " Einzelbilder von " + size + " (höchstens " +
                 std::to_string(kMaxGifFramePixels / 1'000'000) +
                 " Millionen Pixel in allen Einzelbildern).";
    else
        *error = subject(name) + " ist zu groß: " + size + " (höchstens " +
                 std::to_string(kMaxPicturePixels / 1'000'000) + " Millionen Pixel und " +
                 std::to_string(kMaxPictureSide) + " Pixel je Seite).";
    return std::nullopt;
}

} // namespace vokabrix
