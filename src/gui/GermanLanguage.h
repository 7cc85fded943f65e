#pragma once

// The program speaks German whatever the system's locale says: the toolkit's
// own texts (buttons of message boxes and selectors) from its German catalog,
// GTK's stock dialogs through the message locale, and the error box caption.

#include <wx/log.h>

namespace vokabrix::gui {

// Sets up German for the toolkit and GTK; call once before the first window.
// The message locale is de_DE.UTF-8 when the machine has it, else C.UTF-8 with
// German as the preferred language, which GTK's catalogs still follow.
// Returns the message locale that took effect ("" when none could be set).
wxString useGermanLanguage();

// The error log's boxes with German captions ("Fehler", "Warnung").
class GermanLogGui : public wxLogGui {
private:
    void DoShowSingleLogMessage(const wxString& message, const wxString& title, int style) override;
    void DoShowMultipleLogMessages(const wxArrayString& messages, const wxArrayInt& severities,
                                   const wxArrayLong& times, const wxString& title,
                                   int style) override;
};

} // namespace vokabrix::gui
