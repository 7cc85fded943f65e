#include "display/CardText.h"

#include "gui/Encoding.h"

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

} // namespace vokabrix::display
