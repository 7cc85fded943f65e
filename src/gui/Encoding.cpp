/*
 * Converts text between the model's bytes and wxString, one character per byte in each direction
 * through the Cp1252 tables. shownFromCp1252 and storedFromShown belong together: the second
 * recognizes an untouched field by building the shortened form again. decodeTextFile goes from the
 * clearest sign of an encoding to the weakest, and paths pass as UTF-8.
 */
#include "gui/Encoding.h"

#include "common/Cp1252.h"

#include <wx/strconv.h>

namespace vokabrix::gui {

wxString fromCp1252(std::string_view bytes) {
    wxString out;
    out.reserve(bytes.size());
    // Through unsigned char, because a plain char may be signed: the byte 0xE4 would otherwise
    // arrive as -28 instead of 228.
    for (char b : bytes)
        out += wxUniChar(static_cast<wxUint32>(cp1252Char(static_cast<unsigned char>(b))));
    return out;
}

namespace {
const wxUniChar kEllipsis(0x2026);
} // namespace

wxString shownFromCp1252(std::string_view bytes) {
    if (!isShortened(bytes))
        return fromCp1252(bytes);
    // A byte is a character here, so cutting bytes cannot split one. A value of 1001 bytes shows
    // as 1000 characters and the ellipsis.
    return fromCp1252(bytes.substr(0, kShownCharacters)) + kEllipsis;
}

wxString shown(const wxString& text) {
    if (text.length() <= kShownCharacters)
        return text;
    return text.Left(kShownCharacters) + kEllipsis;
}

std::string storedFromShown(const wxString& now, std::string_view original) {
    if (isShortened(original) && now == shownFromCp1252(original))
        return std::string(original);
    return toCp1252(now);
}

std::string toCp1252(const wxString& text, wxString* unrepresentable) {
    std::string out;
    out.reserve(text.length());
    for (wxUniChar u : text) {
        if (const auto c = cp1252Byte(static_cast<char32_t>(u.GetValue()))) {
            out += *c;
        } else {
            out += '?';
            if (unrepresentable && unrepresentable->Find(u) == wxNOT_FOUND)
                *unrepresentable += u;
        }
    }
    return out;
}

wxString decodeTextFile(std::string_view bytes) {
    // UTF-16 with its byte-order mark, as editors save "Unicode" text.
    const bool littleEndian = bytes.starts_with("\xFF\xFE");
    if (littleEndian || bytes.starts_with("\xFE\xFF")) {
        bytes.remove_prefix(2);
        wxString text;
        text.reserve(bytes.size() / 2);
        std::u16string units;
        units.reserve(bytes.size() / 2);
        // An odd last byte is dropped: five bytes after the mark give two units.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const auto lo = static_cast<unsigned char>(bytes[littleEndian ? i : i + 1]);
            const auto hi = static_cast<unsigned char>(bytes[littleEndian ? i + 1 : i]);
            units.push_back(static_cast<char16_t>(lo | (hi << 8)));
        }
        for (std::size_t i = 0; i < units.size(); ++i) {
            char32_t c = units[i];
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                units[i + 1] < 0xE000) {
                // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. The extra increment skips the second half.
                c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                ++i;
            } else if (c >= 0xD800 && c < 0xE000) {
                c = 0xFFFD; // a lone surrogate
            }
            text += wxUniChar(static_cast<wxUint32>(c));
        }
        return text;
    }
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
        return wxString::FromUTF8(bytes.data(), bytes.size());
    }
    // Tried before Windows-1252, which is the fallback because it has no mark or pattern to test
    // for.
    if (isValidUtf8(bytes))
        return wxString::FromUTF8(bytes.data(), bytes.size());
    return fromCp1252(bytes);
}

wxString pathToWx(const std::string& path) {
    wxString s = wxString::FromUTF8(path.c_str(), path.size());
    // FromUTF8 returns an empty string for invalid input, so an empty result from a non-empty path
    // means the bytes are not UTF-8.
    if (s.empty() && !path.empty())
        s = fromCp1252(path);
    return s;
}

std::string pathFromWx(const wxString& path) {
    wxScopedCharBuffer buf = path.utf8_str();
    return std::string(buf.data(), buf.length());
}

} // namespace vokabrix::gui
