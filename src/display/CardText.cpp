#include "display/CardText.h"

#include "common/MediaFile.h"
#include "gui/Encoding.h"

#include <algorithm>
#include <limits>

namespace vokabrix::display {

wxString cardTextFromBytes(std::string_view bytes) {
    const wxString decoded = gui::decodeTextFile(bytes);
    wxString text;
    text.reserve(decoded.length());
    for (auto it = decoded.begin(); it != decoded.end(); ++it) {
        const wxUniChar c = *it;
        if (c == '\r') {
            text += '\n';
            auto next = it;
            if (++next != decoded.end() && *next == '\n')
                it = next;
        } else if (c == wxUniChar(0)) {
            text += wxUniChar(0xFFFD);
        } else {
            text += c;
        }
    }
    return text;
}

ShownText shownCardText(const wxString& text, bool more) {
    ShownText shown;
    long position = 0, lines = 0, lineStart = 0;
    bool cut = false;
    for (auto it = text.begin(); it != text.end(); ++it, ++position) {
        const bool lineEnd = *it == '\n';
        if (position == kShownTextCharacters || lines == kShownTextLines ||
            (!lineEnd && position - lineStart == kShownLineCharacters)) {
            cut = true;
            break;
        }
        if (lineEnd) {
            ++lines;
            lineStart = position + 1;
        }
    }
    shown.length = position;
    shown.cut = cut || more;
    shown.text = cut ? text.Left(std::size_t(position)) : text;
    if (shown.cut)
        shown.text += wxUniChar(0x2026);
    return shown;
}

namespace {

// The bytes of a file's start, ending where a character ends: a UTF-8
// sequence cut by the read is dropped, so the start decodes as the whole would.
std::string_view wholeCharacters(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return bytes.substr(0, bytes.size() & ~std::size_t{1});
    for (std::size_t back = 1; back <= 4 && back <= bytes.size(); ++back) {
        const auto c = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if (c < 0x80)
            break;
        if (c >= 0xC0) {
            const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            if (length > back)
                bytes.remove_suffix(back);
            break;
        }
    }
    return bytes;
}

} // namespace

bool readCardText(const wxString& path, ShownText& shown, wxString& error) {
    // A character takes at most four bytes in any encoding read here, a byte-
    // order mark three; CR LF two for one character.
    constexpr std::size_t kBytesNeeded = 4 * std::size_t(kShownTextCharacters) + 8;
    MediaFile file = MediaFile::open(gui::pathFromWx(path), FileKind::Text);
    std::string bytes;
    if (!file || !file.readStart(bytes, kBytesNeeded)) {
        error = wxString::FromUTF8(file.error());
        if (error.empty())
            error = wxString::Format(
                wxString::FromUTF8("Die Textdatei \"%s\" kann nicht gelesen werden."), path);
        return false;
    }
    const bool more = bytes.size() < file.size();
    shown = shownCardText(cardTextFromBytes(more ? wholeCharacters(bytes) : bytes), more);
    return true;
}

long clozeScrollTarget(std::int32_t gapStart) {
    // Two characters into the gap; widened first, so a start near the limit of
    // its type cannot overflow.
    const std::int64_t target = std::int64_t{gapStart} + 2;
    return static_cast<long>(std::clamp<std::int64_t>(target, 0, std::numeric_limits<int>::max()));
}

} // namespace vokabrix::display
