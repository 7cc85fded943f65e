#pragma once

// The one way windows ask or tell the user something: message boxes, the error
// log, file and folder selectors and text prompts. Tests install a scripted
// prompter that answers instead of the user.

#include <wx/string.h>

#include <optional>

class wxWindow;

namespace vokabrix::gui {

// The wildcard of a file selector for files of any name. GTK matches "*.*"
// only against names with a dot, so a file "notiz" would not be listed.
inline constexpr const char* kAnyFile = "*";

class Prompter {
public:
    virtual ~Prompter() = default;

    // A plain notice with an OK button; caption "Message" as the toolkit gives it.
    virtual void message(const wxString& text, const wxString& caption = "Message",
                         wxWindow* parent = nullptr) = 0;
    // A question; style as for wxMessageBox (wxYES_NO, wxYES_NO | wxCANCEL, wxOK | wxCANCEL,
    // icons). Returns wxYES, wxNO, wxCANCEL or wxOK.
    virtual int question(const wxString& text, const wxString& caption, long style,
                         wxWindow* parent = nullptr) = 0;
    // Errors of file and media operations: the error log, shown as an error box.
    virtual void error(const wxString& text) = 0;
    // Informational log messages, shown as an information box.
    virtual void info(const wxString& text) = 0;
    // A file selector; flags as for wxFileSelector (wxFD_OPEN, wxFD_SAVE, ...).
    // Returns an empty string when cancelled.
    virtual wxString fileSelector(const wxString& message, const wxString& defaultDir,
                                  const wxString& defaultFile, const wxString& wildcard, int flags,
                                  wxWindow* parent = nullptr) = 0;
    // A folder selector. Returns an empty string when cancelled.
    virtual wxString dirSelector(const wxString& message, const wxString& defaultPath,
                                 wxWindow* parent = nullptr) = 0;
    // A text prompt. Returns nothing when cancelled.
    virtual std::optional<wxString> textEntry(const wxString& message, const wxString& caption,
                                              const wxString& value,
                                              wxWindow* parent = nullptr) = 0;
};

// The toolkit's own dialogs.
class WxPrompter : public Prompter {
public:
    void message(const wxString& text, const wxString& caption, wxWindow* parent) override;
    int question(const wxString& text, const wxString& caption, long style,
                 wxWindow* parent) override;
    void error(const wxString& text) override;
    void info(const wxString& text) override;
    wxString fileSelector(const wxString& message, const wxString& defaultDir,
                          const wxString& defaultFile, const wxString& wildcard, int flags,
                          wxWindow* parent) override;
    wxString dirSelector(const wxString& message, const wxString& defaultPath,
                         wxWindow* parent) override;
    std::optional<wxString> textEntry(const wxString& message, const wxString& caption,
                                      const wxString& value, wxWindow* parent) override;
};

Prompter& prompter();
// Installs a prompter (not owned); nullptr restores the toolkit's dialogs.
void setPrompter(Prompter* prompter);

} // namespace vokabrix::gui
