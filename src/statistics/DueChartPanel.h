#pragma once

// What the two bar panels share: the values they draw, double-buffered
// painting and a full repaint when the size changes.

#include <wx/panel.h>

#include <cstdint>
#include <vector>

class wxDC;

namespace vokabrix::statistics {

class DueChartPanel : public wxPanel {
public:
    DueChartPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                  long style);

    // Replaces the values; the caller repaints.
    void setData(const std::vector<std::int32_t>& values) { values_ = values; }
    const std::vector<std::int32_t>& values() const { return values_; }

    // Draws the chart on dc as if the panel had the given size. With fewer than
    // five values it draws nothing; when the scale would divide by zero it
    // leaves the chart's white background empty.
    virtual void draw(wxDC& dc, const wxSize& size) const = 0;

private:
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);

    std::vector<std::int32_t> values_;
};

} // namespace vokabrix::statistics
