#pragma once

// The text of one card side: typed or loaded from a text file, marked as LaTeX
// source with the "LaTeX" box, and written into the card file folder as
// Windows-1252 with CR LF line ends.

#include <wx/panel.h>

#include <string>

class wxButton;
class wxCheckBox;
class wxTextCtrl;

namespace vokabrix::editing {

class textloader : public wxPanel {
public:
    textloader(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    // Writes the text to path (replacing the file) unless it is empty. False
    // when the text is empty or writing failed (reported).
    bool saveText(const wxString& path);
    // Replaces the text with a text file's contents (UTF-8 with or without BOM,
    // else Windows-1252). False when it cannot be read; the text stays.
    bool loadFile(const wxString& path);
    void clear();
    wxString text() const;
    // The text as the files hold it: Windows-1252, CR LF line ends.
    std::string fileBytes() const;

    // Setting the box from code leaves the font as it is.
    bool isLatex() const;
    void setLatex(bool on);

    wxButton* fileButton() const { return fileButton_; }
    wxCheckBox* latexBox() const { return latexBox_; }
    wxTextCtrl* textCtrl() const { return textCtrl_; }

    // The "..." button's handler: asks for a file and loads it.
    void chooseFile();
    // The "LaTeX" box's click: fixed-pitch font while it is on.
    void switchFont();

private:
    wxButton* fileButton_ = nullptr;
    wxCheckBox* latexBox_ = nullptr;
    wxTextCtrl* textCtrl_ = nullptr;
};

} // namespace vokabrix::editing
