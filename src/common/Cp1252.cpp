/*
 * Converts text between UTF-8 and Windows-1252 in both directions, one character at a time by way
 * of its code point, and also normalises line ends. decodeUtf8 and appendUtf8 handle the UTF-8
 * side, cp1252Char and cp1252Byte the single-byte side, and the conversions of whole texts loop
 * over one of each. Both directions share the table kHigh, so a byte turned into UTF-8 comes back
 * as the same byte. Nothing here keeps state between calls.
 */
#include "common/Cp1252.h"

#include <cstdint>

namespace vokabrix {
namespace {

// Characters of the bytes 0x80 to 0x9F; the other bytes are their own code points.
constexpr char32_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

// Picks the shortest form by range and puts six bits into each continuation byte: U+20AC takes the
// three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// i must lie inside text, since the lead byte is read before any length check. When 0 is returned,
// c may already hold part of a character, so callers look at the length first.
std::size_t decodeUtf8(std::string_view text, std::size_t i, char32_t& c) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length;
    if (lead < 0x80) {
        c = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    // Indexed by length; the first two entries are fillers. The bytes C0 80 pass the bit checks
    // and give c = 0, but two bytes must hold at least 0x80, so this overlong form is refused.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

char32_t cp1252Char(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : char32_t{byte};
}

std::optional<char> cp1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    // U+20AC is found at index 0 and gives the byte 0x80, while U+0080 is in neither the ranges
    // above nor the table and gives nothing.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

bool isValidUtf8(std::string_view text) {
    char32_t c;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = decodeUtf8(text, i, c);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        appendUtf8(out, cp1252Char(u));
    }
    return out;
}

namespace {

// Converts text; false at a malformed byte or a character the code page
// cannot hold.
bool convertToCp1252(std::string_view text, std::string& out) {
    out.reserve(text.size());
    char32_t c;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = decodeUtf8(text, i, c);
        // c is used only when the length is not 0; a failed decode and a character without a byte
        // both end as an empty result.
        const auto byte = length == 0 ? std::nullopt : cp1252Byte(c);
        if (!byte)
            return false;
        out += *byte;
        i += length;
    }
    return true;
}

} // namespace

std::optional<std::string> utf8ToCp1252(std::string_view text) {
    std::string out;
    if (!convertToCp1252(text, out))
        return std::nullopt;
    return out;
}

std::string utf8ToCp1252Replacing(std::string_view text,
                                  const std::function<void(char32_t)>& unstorable) {
    std::string out;
    out.reserve(text.size());
    char32_t c;
    for (std::size_t i = 0; i < text.size();) {
        // Runs of ASCII, the most of any list, at once.
        std::size_t ascii = i;
        while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80)
            ++ascii;
        out.append(text, i, ascii - i);
        i = ascii;
        // decodeUtf8 must not be called at the end of the text, where there is no lead byte.
        if (i == text.size())
            break;
        std::size_t length = decodeUtf8(text, i, c);
        if (length == 0) {
            // Stepping over a single byte guarantees progress and lets the next byte be tried as a
            // lead: E2 82 at the end of the text fails twice and gives two '?'. U+FFFD has no byte
            // in the code page, so it reaches the '?' below.
            length = 1;
            c = 0xFFFD;
        }
        i += length;
        if (const auto byte = cp1252Byte(c)) {
            out += *byte;
            continue;
        }
        out += '?';
        if (unstorable)
            unstorable(c);
    }
    return out;
}

std::string toCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            // The LF of a pair is consumed together with its CR; otherwise it would count as a
            // line end of its own and double the break.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace vokabrix
