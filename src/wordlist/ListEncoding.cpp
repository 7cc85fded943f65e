/*
 * Recognises the encoding of a list's raw bytes and converts them to UTF-8. detectEncoding only
 * inspects the bytes; its result, or one chosen through encodingByName, is then passed to
 * decodeList, which picks the decoder and drops a matching byte-order mark. decodeListStart
 * shortens the bytes to a character boundary first and then takes the same path. Malformed UTF-8
 * or UTF-16 does not stop decoding but leaves replacement characters in the text.
 */
#include "wordlist/ListEncoding.h"

#include "common/Cp1252.h"

#include <algorithm>
#include <cctype>

namespace vokabrix::wordlist {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

std::string decodeUtf8(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark))
        bytes.remove_prefix(kUtf8Mark.size());
    if (isValidUtf8(bytes))
        return std::string(bytes);
    std::string out;
    // A replacement character takes three bytes where one bad byte stood, hence the spare eighth.
    out.reserve(bytes.size() + bytes.size() / 8);
    char32_t c;
    for (std::size_t i = 0; i < bytes.size();) {
        // Qualified because the function here hides the one of the same name in the outer
        // namespace. Length 0 means no valid sequence starts at i; skipping just one byte lets
        // decoding pick up at the next good character.
        const std::size_t length = vokabrix::decodeUtf8(bytes, i, c);
        if (length == 0) {
            appendUtf8(out, kReplacement);
            ++i;
        } else {
            out.append(bytes.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string decodeUtf16(std::string_view bytes, bool littleEndian) {
    const std::string_view mark = littleEndian ? kUtf16LEMark : kUtf16BEMark;
    if (bytes.starts_with(mark))
        bytes.remove_prefix(mark.size());
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(littleEndian ? a | (b << 8) : (a << 8) | b);
    };
    std::string out;
    out.reserve(bytes.size() / 2 + bytes.size() / 8);
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t u = unit(i);
        // A lead surrogate is joined with the trail surrogate after it: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600. If no trail follows, only the lead is replaced and the
        // next unit is read on its own.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        appendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
    }
    // The loop takes whole units, so an odd last byte is still left here.
    if (i < bytes.size())
        appendUtf8(out, kReplacement);
    return out;
}

} // namespace

std::string_view encodingName(ListEncoding encoding) {
    switch (encoding) {
    case ListEncoding::Utf8:
        return "UTF-8";
    case ListEncoding::Utf16LE:
        return "UTF-16 LE";
    case ListEncoding::Utf16BE:
        return "UTF-16 BE";
    case ListEncoding::Cp1252:
        return "Windows-1252";
    }
    return {};
}

std::optional<ListEncoding> encodingByName(std::string_view name) {
    std::string key(name);
    // tolower is undefined for negative values, so each char goes in as unsigned.
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (key == "utf-8" || key == "utf8")
        return ListEncoding::Utf8;
    if (key == "utf-16le" || key == "utf16le")
        return ListEncoding::Utf16LE;
    if (key == "utf-16be" || key == "utf16be")
        return ListEncoding::Utf16BE;
    if (key == "windows-1252" || key == "cp1252")
        return ListEncoding::Cp1252;
    return std::nullopt;
}

DetectedEncoding detectEncoding(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark))
        return {ListEncoding::Utf8, true};
    if (bytes.starts_with(kUtf16LEMark))
        return {ListEncoding::Utf16LE, true};
    if (bytes.starts_with(kUtf16BEMark))
        return {ListEncoding::Utf16BE, true};
    // Without a mark the answer is never UTF-16; such a list needs its encoding named by the
    // caller.
    return {isValidUtf8(bytes) ? ListEncoding::Utf8 : ListEncoding::Cp1252, false};
}

std::string decodeList(std::string_view bytes, ListEncoding encoding) {
    switch (encoding) {
    case ListEncoding::Utf8:
        return decodeUtf8(bytes);
    case ListEncoding::Utf16LE:
        return decodeUtf16(bytes, true);
    case ListEncoding::Utf16BE:
        return decodeUtf16(bytes, false);
    case ListEncoding::Cp1252:
        return cp1252ToUtf8(bytes);
    }
    return {};
}

std::string decodeListStart(std::string_view bytes, ListEncoding encoding, std::size_t maxBytes) {
    if (bytes.size() <= maxBytes)
        return decodeList(bytes, encoding);
    std::size_t cut = maxBytes;
    // Here bytes[cut] is the first byte left out. While it is a continuation byte the cut lies
    // inside a character and moves back: "aä" (61 C3 A4) with maxBytes 2 is cut to "a".
    if (encoding == ListEncoding::Utf8) {
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
    } else if (encoding != ListEncoding::Cp1252) {
        // Rounds down to whole two-byte units. high is the index of the last kept unit's upper
        // byte, which comes second in little endian and first in big endian. With cut 0 it wraps
        // around, so cut >= 2 must be tested before it is used.
        cut &= ~std::size_t{1};
        const std::size_t high = encoding == ListEncoding::Utf16LE ? cut - 1 : cut - 2;
        // A lead surrogate just before the cut waits for its partner.
        if (cut >= 2 && (static_cast<unsigned char>(bytes[high]) & 0xFC) == 0xD8)
            cut -= 2;
    }
    return decodeList(bytes.substr(0, cut), encoding);
}

} // namespace vokabrix::wordlist
