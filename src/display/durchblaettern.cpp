#include "display/durchblaettern.h"

#include "display/BrowseDialogIds.h"
#include "display/karteanschauen_neu.h"
#include "gui/WindowFrame.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/sizer.h>

#include <algorithm>

namespace vokabrix::display {

using namespace browse_ids;

durchblaettern::durchblaettern(wxWindow* parent, wxWindowID id, const wxString& title,
                               const wxPoint& pos, const wxSize& size, long style) {
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, title, pos, size, style);
    createControls();
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    handleDialogKeys(*this);
    Bind(wxEVT_MOVE, &durchblaettern::onMove, this);
}

void durchblaettern::createControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* views = new wxBoxSizer(wxHORIZONTAL);
    frontView_ = new karteanschauen_neu(this, kFrontView, wxDefaultPosition, wxSize(100, 80),
                                        wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    backView_ = new karteanschauen_neu(this, kBackView, wxDefaultPosition, wxSize(100, 80),
                                       wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    views->Add(frontView_, wxSizerFlags(1).Expand().Border(wxALL, 5));
    views->Add(backView_, wxSizerFlags(1).Expand().Border(wxALL, 5));
    sizer->Add(views, wxSizerFlags(1).Expand().Border(wxALL, 5));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* next = new wxButton(this, kNext, ">>&>");
    for (wxButton* button :
         {new wxButton(this, kPrevious, "<<&<"), new wxButton(this, wxID_OK, "&OK"),
          new wxButton(this, kEdit, "&Bearbeiten"), next})
        buttons->Add(button, wxSizerFlags(0).CenterVertical().Border(wxALL, 5));
    next->SetDefault();
    sizer->Add(buttons, wxSizerFlags(0).CenterHorizontal().Border(wxALL, 5));
    SetSizer(sizer);

    for (int id : {kPrevious, kNext, kEdit, static_cast<int>(wxID_OK)})
        Bind(
            wxEVT_BUTTON, [this, id](wxCommandEvent&) { EndModal(id); }, id);
}

void durchblaettern::showCard(const Karte& card, const wxString& folder) {
    const SeitenLayout& front = card.layoutVorne;
    const SeitenLayout& back = card.layoutHinten;
    const wxSize outer = GetSize();
    const wxSize f = frontView_->GetSize();
    const wxSize b = backView_->GetSize();
    const int width = windowExtent(front.weite) + windowExtent(back.weite) + (outer.x - f.x - b.x);
    const int height =
        std::max(windowExtent(front.hoehe), windowExtent(back.hoehe)) + (outer.y - f.y);
    // The corner of the screen's work area: the frame, title bar included,
    // starts there for every card.
    const int screen = wxDisplay::GetFromWindow(GetParent() ? GetParent() : this);
    corner_ = wxDisplay(screen == wxNOT_FOUND ? 0u : unsigned(screen)).GetClientArea().GetTopLeft();
    SetSize(corner_.x, corner_.y, width, height);
    frontView_->showCard(card, 0, folder);
    backView_->showCard(card, 1, folder);
}

void durchblaettern::onMove(wxMoveEvent& event) {
    event.Skip();
    // Afterwards the user may move it. A window manager that keeps the frame
    // off the corner (a panel there) is not fought for long.
    if (atCorner_ || cornerTries_ >= 3)
        return;
    const auto frame = gui::frameOnScreen(*this);
    if (!frame)
        return;
    const wxPoint at = frame->GetTopLeft();
    if (at == corner_) {
        atCorner_ = true;
        return;
    }
    if (requested_ && at == frameBefore_)
        return; // the last request has not landed yet
    // Window managers differ in what a requested position means (the frame's
    // corner, or the window's inside the frame): after the first request, the
    // next one is corrected by where the last one landed.
    const wxPoint request = requested_ ? corner_ - (at - *requested_) : corner_;
    requested_ = request;
    frameBefore_ = at;
    ++cornerTries_;
    CallAfter([this, request] { Move(request); });
}

} // namespace vokabrix::display
