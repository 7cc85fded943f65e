#include "gui/Encoding.h"

#include <wx/strconv.h>

namespace vokabrix::gui {
namespace {

// The 32 characters that Windows-1252 puts at 0x80..0x9F; 0 where it has none.
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t decodeByte(unsigned char b) {
    if (b >= 0x80 && b < 0xA0) {
        char32_t c = kHigh[b - 0x80];
        return c ? c : b; // undefined bytes pass through as their C1 control
    }
    return b;
}

bool encodeChar(char32_t c, char& out) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        out = static_cast<char>(c);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c || (kHigh[i] == 0 && c == static_cast<char32_t>(0x80 + i))) {
            out = static_cast<char>(0x80 + i);
            return true;
        }
    }
    return false;
}

bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t n;
        char32_t cp;
        if ((c & 0xE0) == 0xC0)
            n = 1, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0)
            n = 2, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0)
            n = 3, cp = c & 0x07;
        else
            return false;
        if (s.size() - i <= n)
            return false;
        for (std::size_t k = 1; k <= n; ++k) {
            unsigned char b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

} // namespace

wxString fromCp1252(std::string_view bytes) {
    wxString out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out += wxUniChar(static_cast<wxUint32>(decodeByte(static_cast<unsigned char>(b))));
    return out;
}

std::string toCp1252(const wxString& text, wxString* unrepresentable) {
    std::string out;
    out.reserve(text.length());
    for (wxUniChar u : text) {
        char c;
        if (encodeChar(static_cast<char32_t>(u.GetValue()), c)) {
            out += c;
        } else {
            out += '?';
            if (unrepresentable && unrepresentable->Find(u) == wxNOT_FOUND)
                *unrepresentable += u;
        }
    }
    return out;
}

wxString decodeTextFile(std::string_view bytes) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
        return wxString::FromUTF8(bytes.data(), bytes.size());
    }
    if (validUtf8(bytes))
        return wxString::FromUTF8(bytes.data(), bytes.size());
    return fromCp1252(bytes);
}

wxString pathToWx(const std::string& path) {
    wxString s = wxString::FromUTF8(path.c_str(), path.size());
    if (s.empty() && !path.empty())
        s = fromCp1252(path);
    return s;
}

std::string pathFromWx(const wxString& path) {
    wxScopedCharBuffer buf = path.utf8_str();
    return std::string(buf.data(), buf.length());
}

} // namespace vokabrix::gui
