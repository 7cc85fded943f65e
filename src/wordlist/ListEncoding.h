#pragma once

// The character sets a word list may come in, how one is recognised, and the
// list's text in UTF-8 for the reader.

#include <optional>
#include <string>
#include <string_view>

namespace vokabrix::wordlist {

enum class ListEncoding { Utf8, Utf16LE, Utf16BE, Cp1252 };

// In the order the import dialog offers them.
inline constexpr ListEncoding kListEncodings[] = {ListEncoding::Utf8, ListEncoding::Utf16LE,
                                                  ListEncoding::Utf16BE, ListEncoding::Cp1252};

// "UTF-8", "UTF-16 LE", "UTF-16 BE", "Windows-1252".
std::string_view encodingName(ListEncoding encoding);

// The encoding a command line names: utf-8, utf-16le, utf-16be or
// windows-1252 (also utf8, utf16le, utf16be, cp1252), in any case.
std::optional<ListEncoding> encodingByName(std::string_view name);

struct DetectedEncoding {
    ListEncoding encoding = ListEncoding::Utf8;
    bool byteOrderMark = false;

    friend bool operator==(const DetectedEncoding&, const DetectedEncoding&) = default;
};

// A byte-order mark names the encoding (UTF-8, UTF-16 LE or BE). Without one,
// bytes that are valid UTF-8 as a whole are UTF-8, anything else is
// Windows-1252: a guess from letter statistics takes short lists of umlauts
// for other code pages, while no real Windows-1252 word with a letter beyond
// ASCII is valid UTF-8.
DetectedEncoding detectEncoding(std::string_view bytes);

// The text in UTF-8. A byte-order mark of the encoding is left out; what the
// encoding cannot decode (a malformed sequence, a lone surrogate, an odd last
// byte) becomes U+FFFD.
std::string decodeList(std::string_view bytes, ListEncoding encoding);

// The first bytes of a list (at most maxBytes, cut where no character is cut
// in two), decoded as decodeList does: for a preview of a large list.
std::string decodeListStart(std::string_view bytes, ListEncoding encoding, std::size_t maxBytes);

} // namespace vokabrix::wordlist
