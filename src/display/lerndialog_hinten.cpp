/*
 * Shows a card view panel above five buttons and turns the pressed one into the dialog's modal
 * result. The constructor creates the window first, then its controls, then sizes it from their
 * sizer. Once construction is done, the caller can fill the answer field through
 * showMarkedAnswer(), and it learns the verdict from the identifier that ends the modal run.
 */
#include "display/lerndialog_hinten.h"

#include "display/karteanschauen_neu.h"
#include "learning/BackDialogIds.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace vokabrix::display {

using namespace back_dialog;

lerndialog_hinten::lerndialog_hinten(wxWindow* parent, wxWindowID id, const wxString& title,
                                     const wxPoint& pos, const wxSize& size, long style) {
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, title, pos, size, style);
    createControls();
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    // SetSizeHints() has just made the fitted size the minimum; this lowers it, so the user can
    // make the dialog smaller than its controls need.
    SetMinSize(wxSize(10, 10));
    handleDialogKeys(*this);
}

void lerndialog_hinten::createControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    panel_ = new karteanschauen_neu(this, kPanel, wxDefaultPosition, wxSize(100, 80),
                                    wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    sizer->Add(panel_, wxSizerFlags(1).Expand().Border(wxALL, 5));

    const auto addRow = [&](int left, const char* leftLabel, int right, const char* rightLabel) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxButton(this, left, wxString::FromUTF8(leftLabel)),
                 wxSizerFlags(0).CenterVertical().Border(wxALL, 5));
        row->Add(new wxButton(this, right, wxString::FromUTF8(rightLabel)),
                 wxSizerFlags(0).CenterVertical().Border(wxALL, 5));
        sizer->Add(row, wxSizerFlags(0).CenterHorizontal().Border(wxALL, 5));
    };
    addRow(kKnown, "&Gewusst", kNotKnown, "&Nicht gewusst");
    addRow(kKnownEnd, "Gew., &Ende", kNotKnownEnd, "N. Gew., En&de");
    sizer->Add(new wxButton(this, kEdit, "Bearbeiten"),
               wxSizerFlags(0).CenterHorizontal().Border(wxALL, 5));
    SetSizer(sizer);

    // Each handler holds its own copy of id, so the modal result names the button that was
    // pressed.
    for (int id : {kKnown, kNotKnown, kKnownEnd, kNotKnownEnd, kEdit})
        Bind(
            wxEVT_BUTTON, [this, id](wxCommandEvent&) { EndModal(id); }, id);
}

void lerndialog_hinten::showMarkedAnswer(const wxString& text,
                                         const std::vector<std::size_t>& marks) {
    wxTextCtrl* field = panel_->answerField();
    field->SetValue(text);
    const wxTextAttr marked(*wxBLACK, *wxRED);
    const long length = field->GetLastPosition();
    for (std::size_t at : marks) {
        const long from = static_cast<long>(at);
        // An index at or past the end is skipped: for "abc" the length is 3, so mark 2 colours the
        // "c" and mark 3 does nothing.
        if (from < length)
            field->SetStyle(from, from + 1, marked);
    }
}

} // namespace vokabrix::display
