#include "statistics/UebersichtPanel.h"

#include "statistics/StatistikQuerbalken.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace vokabrix::statistics {

UebersichtPanel::UebersichtPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                 const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style) {
    SetSizer(new wxBoxSizer(wxVERTICAL));
}

void UebersichtPanel::setData(const std::vector<wxString>& names,
                              const std::vector<std::vector<std::int32_t>>& counts) {
    GetSizer()->Clear(true);
    bars_.clear();
    const std::size_t rows = std::min(names.size(), counts.size());
    for (std::size_t i = 0; i < rows; ++i) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        GetSizer()->Add(row, wxSizerFlags(1).Expand().Border(wxALL, 5));
        row->Add(new wxStaticText(this, wxID_ANY, names[i]),
                 wxSizerFlags(0).CenterVertical().Border(wxALL, 5));
        auto* bar = new StatistikQuerbalken(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                            wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
        bar->setData(counts[i]);
        row->Add(bar, wxSizerFlags(1).Expand().Border(wxALL, 5));
        bars_.push_back(bar);
    }
    Layout();
}

} // namespace vokabrix::statistics
