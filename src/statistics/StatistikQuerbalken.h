#pragma once

// One horizontal bar across the panel, cut into five segments whose lengths
// follow the due counts: red at the left, light grey at the right.

#include "statistics/DueChartPanel.h"

namespace vokabrix::statistics {

class StatistikQuerbalken : public DueChartPanel {
public:
    StatistikQuerbalken(wxWindow* parent, wxWindowID id = wxID_ANY,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxTAB_TRAVERSAL);

    void draw(wxDC& dc, const wxSize& size) const override;
};

} // namespace vokabrix::statistics
