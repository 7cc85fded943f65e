#include "gui/GermanLanguage.h"

#include <wx/defs.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include <clocale>
#include <cstdlib>

namespace vokabrix::gui {
namespace {

wxString captionFor(int style, const wxString& title) {
    if (style & wxICON_ERROR)
        return wxString::FromUTF8("Fehler");
    if (style & wxICON_WARNING)
        return "Warnung";
    return title;
}

} // namespace

wxString useGermanLanguage() {
    // The preferred language of gettext, also over a user's own choice; it is
    // not followed while the message locale is plain "C".
    setenv("LANGUAGE", "de", 1);
    wxString effective;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "C.UTF-8", "C.utf8"}) {
        if (std::setlocale(LC_MESSAGES, name)) {
            effective = name;
            break;
        }
    }

    // The toolkit's own catalog is read directly and needs no system locale.
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix("/usr/share/locale");
    auto* translations = new wxTranslations;
    translations->SetLanguage("de");
    translations->AddStdCatalog();
    wxTranslations::Set(translations);
    return effective;
}

void GermanLogGui::DoShowSingleLogMessage(const wxString& message, const wxString& title,
                                          int style) {
    wxMessageBox(message, captionFor(style, title), wxOK | style);
}

void GermanLogGui::DoShowMultipleLogMessages(const wxArrayString& messages,
                                             const wxArrayInt& severities, const wxArrayLong&,
                                             const wxString& title, int style) {
    // All messages since the last box, the latest last, in one box.
    wxString text;
    for (std::size_t i = 0; i < messages.size() && i < severities.size(); ++i) {
        if (!text.empty())
            text += '\n';
        text += messages[i];
    }
    wxMessageBox(text, captionFor(style, title), wxOK | style);
}

} // namespace vokabrix::gui
