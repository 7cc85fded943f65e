#pragma once

// A modal dialog that shows one card side in a card view panel, with an OK
// button. The caller fills the panel and reads its layout after the run.

#include <wx/dialog.h>

namespace vokabrix::display {

class karteanschauen_neu;

class karteanschauendialog : public wxDialog {
public:
    karteanschauendialog(wxWindow* parent, wxWindowID id, const wxString& title,
                         const wxPoint& pos = wxDefaultPosition,
                         const wxSize& size = wxSize(400, 300),
                         long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    karteanschauen_neu* panel() const { return panel_; }

private:
    karteanschauen_neu* panel_ = nullptr;
};

} // namespace vokabrix::display
