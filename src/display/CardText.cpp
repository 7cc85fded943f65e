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

bool readCardText(const wxString& path, wxString& text, wxString& error) {
    std::string bytes, why;
    if (!readMediaFile(gui::pathFromWx(path), FileKind::Text, bytes, &why)) {
        error = wxString::FromUTF8(why);
        if (error.empty())
            error = wxString::Format(
                wxString::FromUTF8("Die Textdatei \"%s\" kann nicht gelesen werden."), path);
        return false;
    }
    text = cardTextFromBytes(bytes);
    return true;
}

long clozeScrollTarget(std::int32_t gapStart) {
    // Two characters into the gap; widened first, so a start near the limit of
    // its type cannot overflow.
    const std::int64_t target = std::int64_t{gapStart} + 2;
    return static_cast<long>(std::clamp<std::int64_t>(target, 0, std::numeric_limits<int>::max()));
}

} // namespace vokabrix::display
