/*
 * Collects the characters of a text that the conversion to Windows-1252 reports as missing and, if
 * there are any, lists them in a yes/no question whose answer becomes the result.
 */
#include "gui/StorableText.h"

#include "gui/Encoding.h"
#include "gui/Prompter.h"

#include <wx/defs.h>

namespace vokabrix::gui {

wxString unstorableCharacters(const wxString& text) {
    wxString missing;
    toCp1252(text, &missing);
    return missing;
}

bool confirmStorable(const wxString& text, wxWindow* parent) {
    const wxString missing = unstorableCharacters(text);
    if (missing.empty())
        return true;
    // Blanks go only between the characters, so that missing "αβ" is listed as "α β".
    wxString listed;
    for (wxUniChar c : missing) {
        if (!listed.empty())
            listed += " ";
        listed += c;
    }
    const wxString question =
        wxString::FromUTF8("Diese Zeichen können nicht gespeichert werden: ") + listed +
        wxString::FromUTF8("\nSie werden als \"?\" gespeichert. "
                           "Trotzdem fortfahren?");
    return prompter().question(question, "Achtung!", wxYES_NO | wxICON_EXCLAMATION, parent) ==
           wxYES;
}

} // namespace vokabrix::gui
