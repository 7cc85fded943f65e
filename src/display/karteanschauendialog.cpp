#include "display/karteanschauendialog.h"

#include "display/CardViewDialogIds.h"
#include "display/LearningDialog.h"
#include "display/karteanschauen_neu.h"

#include <wx/button.h>
#include <wx/sizer.h>

namespace vokabrix::display {

karteanschauendialog::karteanschauendialog(wxWindow* parent, wxWindowID id, const wxString& title,
                                           const wxPoint& pos, const wxSize& size, long style) {
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, title, pos, size, style);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    panel_ = new karteanschauen_neu(this, cardviewdialog_ids::kPanel, wxDefaultPosition,
                                    wxSize(100, 80), wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    sizer->Add(panel_, wxSizerFlags(1).Expand().Border(wxALL, 5));
    auto* ok = new wxButton(this, wxID_OK, "&OK");
    ok->SetDefault();
    sizer->Add(ok, wxSizerFlags(0).CenterHorizontal().Border(wxALL, 5));
    SetSizer(sizer);
    // The close box and Escape end the dialog as cancelled; there is no Cancel
    // button. Enter presses "&OK" also from inside the card view.
    handleDialogKeys(*this);

    sizer->Fit(this);
    sizer->SetSizeHints(this);
    Centre(wxBOTH);
    SetMinSize(wxSize(10, 10));
}

} // namespace vokabrix::display
