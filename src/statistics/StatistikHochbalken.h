#pragma once

// Five vertical bars side by side, one per due class, each labelled with its count.

#include "statistics/DueChartPanel.h"

namespace vokabrix::statistics {

class StatistikHochbalken : public DueChartPanel {
public:
    StatistikHochbalken(wxWindow* parent, wxWindowID id = wxID_ANY,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxTAB_TRAVERSAL);

    void draw(wxDC& dc, const wxSize& size) const override;
};

} // namespace vokabrix::statistics
