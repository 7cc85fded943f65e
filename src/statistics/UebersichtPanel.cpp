#include "statistics/UebersichtPanel.h"

#include "statistics/StatistikQuerbalken.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace vokabrix::statistics {

UebersichtPanel::UebersichtPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                 const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style) {
    // The other methods use GetSizer() unchecked, so the sizer has to exist from construction on.
    SetSizer(new wxBoxSizer(wxVERTICAL));
}

void UebersichtPanel::setData(const std::vector<wxString>& names,
                              const std::vector<std::vector<std::int32_t>>& counts) {
    // Clear(true) destroys the windows still in the sizer, so emptyView_ is taken out first to
    // survive. The old bars die there, which is why bars_ must be emptied too.
    if (emptyView_)
        GetSizer()->Detach(emptyView_);
    GetSizer()->Clear(true);
    bars_.clear();
    // The shorter list decides: three names with two counts give two rows.
    const std::size_t rows = std::min(names.size(), counts.size());
    for (std::size_t i = 0; i < rows; ++i) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        GetSizer()->Add(row, wxSizerFlags(1).Expand().Border(wxALL, 5));
        row->Add(new wxStaticText(this, wxID_ANY, names[i]),
                 wxSizerFlags(0).CenterVertical().Border(wxALL, 5));
        auto* bar = new StatistikQuerbalken(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                            wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
        bar->setData(counts[i]);
        if (counts[i].size() >= 5)
            bar->SetToolTip(wxString::Format(
                wxString::FromUTF8("fällig: %d, in 24 Stunden: %d, in 14 Tagen: %d, "
                                   "später: %d, nie abgefragt: %d"),
                counts[i][0], counts[i][1], counts[i][2], counts[i][3], counts[i][4]));
        row->Add(bar, wxSizerFlags(1).Expand().Border(wxALL, 5));
        bars_.push_back(bar);
    }
    showEmptyView();
    Layout();
}

void UebersichtPanel::setEmptyView(wxWindow* view) {
    if (emptyView_)
        GetSizer()->Detach(emptyView_);
    emptyView_ = view;
    showEmptyView();
    Layout();
}

void UebersichtPanel::showEmptyView() {
    if (!emptyView_)
        return;
    const bool empty = bars_.empty();
    // A view already in the sizer must not be added a second time.
    if (empty && !GetSizer()->GetItem(emptyView_)) {
        GetSizer()->AddStretchSpacer(1);
        GetSizer()->Add(emptyView_, wxSizerFlags(0).Center().Border(wxALL, 10));
        GetSizer()->AddStretchSpacer(1);
    }
    emptyView_->Show(empty);
}

} // namespace vokabrix::statistics
