/*
 * Searches the fields in the order given and stops at the first one holding a tag, so a call shows
 * at most one message.
 */
#include "editing/StorableFields.h"

#include "editing/core/FormatTags.h"
#include "gui/Encoding.h"
#include "gui/Prompter.h"

namespace vokabrix::editing {

bool confirmNoFormatTags(const std::vector<NamedField>& fields, wxWindow* parent) {
    for (const NamedField& f : fields) {
        // The text is searched as CP1252 bytes; an empty result means that the field holds no tag.
        const std::string tag = formatTagIn(gui::toCp1252(f.value));
        if (tag.empty())
            continue;
        gui::prompter().message(
            wxString::Format(
                wxString::FromUTF8("Das Feld „%s“ enthält „%s“. Die Kartei kann diesen Text "
                                   "nicht speichern, weil er ein Kennzeichen ihres Dateiformats "
                                   "ist. Bitte ändern Sie den Text."),
                f.label, wxString::FromUTF8(tag)),
            "Achtung!", parent);
        return false;
    }
    return true;
}

} // namespace vokabrix::editing
