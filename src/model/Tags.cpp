/*
 * Turns values into tag text and back, and numbers into text and back. Writing goes through
 * appendTag, which adds one element to the end of the caller's string. Reading searches the source
 * for the exact opening and closing tags and copies out what stands between them. That includes
 * the line ends the writer put around the value, so the number parsers skip blanks themselves. No
 * state is kept between calls, and damaged input is answered with a fallback value, not reported.
 */
#include "model/Tags.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace vokabrix {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The brackets are part of the search text, so a name cannot match a longer one that begins with
// it: a search for feld does not stop at feldname.
std::string openTag(std::string_view name) {
    std::string t;
    t.reserve(name.size() + 2);
    t += '<';
    t += name;
    t += '>';
    return t;
}

std::string closeTag(std::string_view name) {
    std::string t;
    t.reserve(name.size() + 3);
    t += "</";
    t += name;
    t += '>';
    return t;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Parses [sign] digits from the start of the stripped text into a 64-bit value,
// saturating on overflow.
std::int64_t parseIntegerPrefix(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    constexpr auto maxValue = std::numeric_limits<std::int64_t>::max();
    std::uint64_t value = 0;
    bool overflow = false;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        unsigned digit = static_cast<unsigned>(s[i] - '0');
        // The limit is 2^63, one above the largest positive value, so that the smallest negative
        // number still fits. After 922337203685477580 a digit 8 is taken and reaches exactly 2^63,
        // while a digit 9 sets overflow. Testing before multiplying keeps value from wrapping
        // round.
        if (value > (static_cast<std::uint64_t>(maxValue) + 1 - digit) / 10)
            overflow = true;
        else
            value = value * 10 + digit;
    }
    if (negative) {
        if (overflow || value > static_cast<std::uint64_t>(maxValue))
            return std::numeric_limits<std::int64_t>::min();
        return -static_cast<std::int64_t>(value);
    }
    if (overflow || value > static_cast<std::uint64_t>(maxValue))
        return maxValue;
    return static_cast<std::int64_t>(value);
}

} // namespace

// The text should hold bare LF: a CR already in front of an LF is kept, so it would be doubled
// when eol is CR LF.
void appendText(std::string& out, std::string_view text, std::string_view eol) {
    if (eol == "\n") {
        out += text;
        return;
    }
    for (;;) {
        std::size_t lf = text.find('\n');
        if (lf == std::string_view::npos) {
            out += text;
            return;
        }
        out += text.substr(0, lf);
        out += eol;
        text.remove_prefix(lf + 1);
    }
}

void appendTag(std::string& out, std::string_view name, std::string_view value,
               std::string_view eol) {
    // Line ends inside the value change its length here, so the final size is not known up front
    // and the element is put together piece by piece.
    if (eol != "\n" && value.find('\n') != std::string_view::npos) {
        out += '<';
        out += name;
        out += '>';
        out += eol;
        appendText(out, value, eol);
        out += eol;
        out += "</";
        out += name;
        out += '>';
        out += eol;
        return;
    }
    // One resize and plain copies: the writers call this for every member.
    const std::size_t at = out.size();
    // The 5 stands for the brackets and the slash. Name zoom, value 12 and a one-character eol
    // need 8 + 2 + 3 + 5 = 18 bytes, and the copies below must fill exactly that many. Neither
    // name nor value may point into out, as the resize can move its buffer.
    out.resize(at + 2 * name.size() + value.size() + 3 * eol.size() + 5);
    char* p = out.data() + at;
    auto put = [&p](std::string_view s) {
        std::memcpy(p, s.data(), s.size());
        p += s.size();
    };
    *p++ = '<';
    put(name);
    *p++ = '>';
    put(eol);
    put(value);
    put(eol);
    *p++ = '<';
    *p++ = '/';
    put(name);
    *p++ = '>';
    put(eol);
}

void appendIntTag(std::string& out, std::string_view name, std::int64_t value,
                  std::string_view eol) {
    // The longest value, -9223372036854775808, takes 20 characters. to_chars writes no terminating
    // zero, so the length comes from res.ptr.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    appendTag(out, name, std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), eol);
}

std::string writeTag(std::string_view name, std::string_view value) {
    std::string out;
    // Exact for the default eol: 5 fixed characters and 3 line ends make the 8.
    out.reserve(2 * name.size() + value.size() + 8);
    appendTag(out, name, value);
    return out;
}

std::string writeTagList(std::string_view name, const std::vector<std::string>& values) {
    std::string out;
    for (const auto& v : values)
        appendTag(out, name, v);
    return out;
}

std::string readTag(std::string_view name, std::string_view source, std::size_t start) {
    const std::string open = openTag(name);
    const std::string close = closeTag(name);
    if (start > source.size())
        return {};
    std::size_t o = source.find(open, start);
    // Searched from start, not from behind the opening tag, so a stray closing tag in front gives
    // an empty result even when a complete element follows.
    std::size_t c = source.find(close, start);
    if (o == std::string_view::npos || c == std::string_view::npos)
        return {};
    std::size_t from = o + open.size();
    // Without this test c - from would wrap round to a huge length and substr would return the
    // rest of the source.
    if (c < from)
        return {};
    return std::string(source.substr(from, c - from));
}

std::vector<std::string> readTagList(std::string_view name, std::string_view source) {
    const std::string open = openTag(name);
    const std::string close = closeTag(name);
    std::vector<std::string> values;
    std::size_t o = source.find(open);
    while (o != std::string_view::npos) {
        const std::size_t from = o + open.size();
        const std::size_t c = source.find(close, from);
        if (c != std::string_view::npos) {
            // The element ends at its closing tag, whatever its value holds.
            values.emplace_back(source.substr(from, c - from));
            // Going on behind the closing tag keeps opening tags inside the value from being
            // counted as elements of their own.
            o = source.find(open, c + close.size());
            continue;
        }
        // No closing tag behind it: it ends where the next element opens.
        const std::size_t next = source.find(open, from);
        if (next == std::string_view::npos)
            values.emplace_back();
        else
            values.emplace_back(source.substr(from, next - from));
        o = next;
    }
    return values;
}

std::string stripWhitespace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (!isBlank(c))
            out += c;
    return out;
}

std::int64_t parseInt64(std::string_view text) {
    // Plain digits, as every written file holds them.
    if (!text.empty() && text.size() <= 18) {
        // 18 digits stay below 2^63, so no overflow test is needed. Any other character, even a
        // blank or a sign, sends the text to the slower way below.
        std::int64_t value = 0;
        std::size_t i = 0;
        while (i < text.size() && isDigit(text[i]))
            value = value * 10 + (text[i++] - '0');
        if (i == text.size())
            return value;
    }
    // Blanks anywhere are skipped, so strip lazily, only as far as the number goes.
    // Leading zeros are dropped; 40 significant digits saturate any 64-bit value.
    char digits[48];
    std::size_t n = 0;
    bool signAllowed = true;
    for (char c : text) {
        if (isBlank(c))
            continue;
        if (signAllowed && (c == '+' || c == '-')) {
            digits[n++] = c;
            signAllowed = false;
            continue;
        }
        if (!isDigit(c))
            break;
        signAllowed = false;
        // A zero is leading while nothing but a sign is stored: -007 becomes -7. Text of zeros
        // alone leaves no digit behind and still parses as 0.
        const bool leadingZero = c == '0' && (n == 0 || (n == 1 && !isDigit(digits[0])));
        if (leadingZero)
            continue;
        // Bounds the buffer: at most 41 characters are stored, a sign included.
        if (n == 41)
            break;
        digits[n++] = c;
    }
    return parseIntegerPrefix(std::string_view(digits, n));
}

// Treats blanks and the single sign as parseInt64 does, so a caller can tell a real 0 from text
// without a number. In +-5 the second sign ends the search here just as it ends the number there.
bool holdsNumber(std::string_view text) {
    bool signSeen = false;
    for (char c : text) {
        if (isBlank(c))
            continue;
        if (isDigit(c))
            return true;
        if (signSeen || (c != '+' && c != '-'))
            return false;
        signSeen = true;
    }
    return false;
}

std::int32_t parseInt(std::string_view text) {
    std::int64_t v = parseInt64(text);
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

double parseDouble(std::string_view text) {
    // from_chars accepts neither leading blanks nor a plus sign, so both are taken off first and a
    // minus is applied to the finished value.
    std::string s = stripWhitespace(text);
    // The longest prefix of the form [sign] digits [. digits] [e [sign] digits].
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    std::size_t numberStart = i;
    std::size_t mantissaDigits = 0;
    while (i < s.size() && isDigit(s[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    // Digits on either side of the point will do: .5 and 5. are numbers, a lone point or sign is
    // not.
    if (mantissaDigits == 0)
        return 0.0;
    std::size_t end = i;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        // The exponent counts only when it has a digit; 2e+ is read as 2.
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j]))
                ++j;
            end = j;
        }
    }
    double value = 0.0;
    auto res =
        std::from_chars(s.data() + numberStart, s.data() + end, value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large: clamp to the largest finite value; too small: zero.
        bool large = false;
        // from_chars reports both directions with the same error, so the sign of the exponent
        // decides: 1e999 gives the largest double, 1e-999 gives 0. An e at or behind end belongs
        // to the text after the number.
        std::size_t e = s.find_first_of("eE", numberStart);
        if (e != std::string::npos && e < end)
            large = s[e + 1] != '-';
        else
            large = true;
        value = large ? std::numeric_limits<double>::max() : 0.0;
    } else if (res.ec != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

std::string intToText(std::int64_t value) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, static_cast<std::size_t>(res.ptr - buf));
}

std::string doubleToText(double value) {
    char buf[64];
    // to_chars ignores the locale, so the decimal separator stays a point. 1234567 becomes
    // 1.23457e+06.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    return std::string(buf, static_cast<std::size_t>(res.ptr - buf));
}

} // namespace vokabrix
