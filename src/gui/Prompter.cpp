/*
 * Forwards each prompt to the matching wxWidgets dialog or log call. Callers go through
 * prompter(), which picks the installed prompter or else the toolkit's at every call, so a
 * replacement takes effect from the next call on.
 */
#include "gui/Prompter.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

namespace vokabrix::gui {
namespace {
Prompter* g_prompter = nullptr;
}

void WxPrompter::message(const wxString& text, const wxString& caption, wxWindow* parent) {
    wxMessageBox(text, caption, wxOK | wxCENTRE, parent);
}

int WxPrompter::question(const wxString& text, const wxString& caption, long style,
                         wxWindow* parent) {
    return wxMessageBox(text, caption, style | wxCENTRE, parent);
}

void WxPrompter::error(const wxString& text) {
    // Passed as an argument, not as the format, so a percent sign in the text is shown as it is.
    wxLogError("%s", text);
}

void WxPrompter::info(const wxString& text) {
    wxLogMessage("%s", text);
}

wxString WxPrompter::fileSelector(const wxString& message, const wxString& defaultDir,
                                  const wxString& defaultFile, const wxString& wildcard, int flags,
                                  wxWindow* parent) {
    return wxFileSelector(message, defaultDir, defaultFile, wxEmptyString,
                          wildcard.empty() ? wxString(wxFileSelectorDefaultWildcardStr) : wildcard,
                          flags, parent);
}

wxString WxPrompter::dirSelector(const wxString& message, const wxString& defaultPath,
                                 wxWindow* parent) {
    return wxDirSelector(message, defaultPath, wxDD_DEFAULT_STYLE, wxDefaultPosition, parent);
}

std::optional<wxString> WxPrompter::textEntry(const wxString& message, const wxString& caption,
                                              const wxString& value, wxWindow* parent) {
    wxTextEntryDialog dialog(parent, message, caption, value);
    // Keeps a cancelled prompt apart from an empty text confirmed with OK, which returns an empty
    // string.
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetValue();
}

Prompter& prompter() {
    static WxPrompter real;
    return g_prompter ? *g_prompter : real;
}

// The prompter must outlive its installation: pass nullptr or another one before destroying it.
void setPrompter(Prompter* p) {
    g_prompter = p;
}

} // namespace vokabrix::gui
