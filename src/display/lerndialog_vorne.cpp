/*
 * Shows a card view panel with three buttons below it. Two of them end the modal run with their
 * own identifier, which tells the caller what the learner chose; the third reports the window's
 * position and keeps the dialog running. The constructor creates the window before its controls
 * and sizes it after them, because the size comes from their sizer.
 */
#include "display/lerndialog_vorne.h"

#include "display/karteanschauen_neu.h"
#include "gui/Prompter.h"
#include "learning/FrontDialogIds.h"

#include <wx/button.h>
#include <wx/sizer.h>

namespace vokabrix::display {

using namespace front_dialog;

lerndialog_vorne::lerndialog_vorne(wxWindow* parent, wxWindowID id, const wxString& title,
                                   const wxPoint& pos, const wxSize& size, long style) {
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, title, pos, size, style);
    createControls();
    // GetSizer() is null until createControls() has installed the sizer, so the order of these
    // calls matters.
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    SetMinSize(wxSize(10, 10));
    handleDialogKeys(*this);
}

void lerndialog_vorne::createControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The dialog is the panel's parent window and destroys it; panel_ only points to it.
    panel_ = new karteanschauen_neu(this, kPanel, wxDefaultPosition, wxSize(100, 80),
                                    wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    sizer->Add(panel_, wxSizerFlags(1).Expand().Border(wxALL, 5));

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* turn = new wxButton(this, kTurn, "&Umdrehen");
    turn->SetDefault();
    row->Add(turn, wxSizerFlags(0).CenterVertical().Border(wxALL, 5));
    row->Add(new wxButton(this, kEdit, "&Bearbeiten"),
             wxSizerFlags(0).CenterVertical().Border(wxALL, 5));
    sizer->Add(row, wxSizerFlags(0).CenterHorizontal().Border(wxALL, 5));
    sizer->Add(new wxButton(this, kPosition, "Button"),
               wxSizerFlags(0).CenterHorizontal().Border(wxALL, 5));
    SetSizer(sizer);

    for (int id : {kTurn, kEdit})
        Bind(
            wxEVT_BUTTON, [this, id](wxCommandEvent&) { EndModal(id); }, id);
    // Shows where the dialog stands and leaves it open.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // For a top-level window these are screen coordinates.
            const wxPoint at = GetPosition();
            gui::prompter().message(wxString::Format("x: %dy: %d\n", at.x, at.y), "Message", this);
        },
        kPosition);
}

} // namespace vokabrix::display
