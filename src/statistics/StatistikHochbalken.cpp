/*
 * Draws the due counts as five columns of equal width, scaled so that the largest count fills the
 * full height. The values come from the base class, which also calls draw when the panel is
 * painted.
 */
#include "statistics/StatistikHochbalken.h"

#include "statistics/DueColours.h"
#include "statistics/DueValues.h"

#include <wx/dc.h>

#include <algorithm>

namespace vokabrix::statistics {

StatistikHochbalken::StatistikHochbalken(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                         const wxSize& size, long style)
    : DueChartPanel(parent, id, pos, size, style) {}

void StatistikHochbalken::draw(wxDC& dc, const wxSize& size) const {
    const auto& v = values();
    if (v.size() < kDueClasses)
        return;
    const int w = size.GetWidth();
    const int h = size.GetHeight();
    std::int32_t m = 0;
    for (std::size_t i = 0; i < kDueClasses; ++i)
        m = std::max(m, v[i]);

    dc.SetBackground(wxBrush(chartBackground()));
    dc.Clear();
    if (m == 0)
        return;

    // With a height of 300 and a largest count of 10 the scale is 30, so a count of 5 gives a bar
    // of 150.
    const float scale = static_cast<float>(h) / static_cast<float>(m);
    const float barWidth = static_cast<float>(w) * 0.2f;
    dc.SetPen(*wxBLACK_PEN);
    for (std::size_t i = 0; i < kDueClasses; ++i) {
        const int x = static_cast<int>(static_cast<float>(i) * barWidth);
        const int height = static_cast<int>(static_cast<float>(v[i]) * scale);
        dc.SetBrush(wxBrush(dueColour(i)));
        // y grows downwards, so a bar starts at h - height to stand on the bottom edge.
        dc.DrawRectangle(x, h - height, static_cast<int>(barWidth), height);
        dc.DrawText(wxString::Format("%d", v[i]), x + 5, h - 20);
    }
}

} // namespace vokabrix::statistics
