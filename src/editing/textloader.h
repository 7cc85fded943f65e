#pragma once

// The text of a card side or of a cloze text: typed, or loaded from a file
// ("..."), with a "LaTeX" box marking LaTeX source. saveText writes it as
// Windows-1252 with CR LF line ends.

#include <wx/panel.h>

class wxButton;
class wxCheckBox;
class wxTextCtrl;

namespace vokabrix::editing {

class textloader : public wxPanel {
public:
    textloader(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    // False, writing nothing, for an empty text; false with the error logged when
    // the file cannot be written.
    bool saveText(const wxString& path);
    // Loads a text file (UTF-8 with or without BOM, or Windows-1252); false when
    // it cannot be read.
    bool loadText(const wxString& path);

    wxButton* fileButton() const { return fileButton_; }
    wxCheckBox* latexBox() const { return latexBox_; }
    wxTextCtrl* textCtrl() const { return textCtrl_; }

private:
    void onFile(wxCommandEvent& event);
    void onLatex(wxCommandEvent& event);
    void onFocus(wxFocusEvent& event);

    wxButton* fileButton_ = nullptr;
    wxCheckBox* latexBox_ = nullptr;
    wxTextCtrl* textCtrl_ = nullptr;
};

} // namespace vokabrix::editing
