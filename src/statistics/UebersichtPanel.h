#pragma once

// The overview of card files: one row per file with its name and a bar of its
// due counts; all rows share the panel's height equally.

#include <wx/panel.h>

#include <cstdint>
#include <vector>

namespace vokabrix::statistics {

class StatistikQuerbalken;

class UebersichtPanel : public wxPanel {
public:
    UebersichtPanel(wxWindow* parent, wxWindowID id = wxID_ANY,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxTAB_TRAVERSAL);

    // One row per name, in list order; counts[i] belongs to names[i]. Rows of an
    // earlier call are replaced.
    void setData(const std::vector<wxString>& names,
                 const std::vector<std::vector<std::int32_t>>& counts);

    // A window shown in place of the rows while there are none (not owned by
    // the rows; a child of this panel).
    void setEmptyView(wxWindow* view);

    std::size_t rowCount() const { return bars_.size(); }
    StatistikQuerbalken* bar(std::size_t row) const { return bars_.at(row); }

private:
    void showEmptyView();

    std::vector<StatistikQuerbalken*> bars_;
    wxWindow* emptyView_ = nullptr;
};

} // namespace vokabrix::statistics
