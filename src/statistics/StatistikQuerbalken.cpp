/*
 * Draws the due counts as shares of the full width. A first pass paints the segments and a second
 * one writes the numbers, so no later segment can cover a number.
 */
#include "statistics/StatistikQuerbalken.h"

#include "statistics/DueColours.h"
#include "statistics/DueValues.h"

#include <wx/dc.h>

#include <algorithm>

namespace vokabrix::statistics {

StatistikQuerbalken::StatistikQuerbalken(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                         const wxSize& size, long style)
    : DueChartPanel(parent, id, pos, size, style) {}

void StatistikQuerbalken::draw(wxDC& dc, const wxSize& size) const {
    const auto& v = values();
    if (v.size() < kDueClasses)
        return;
    const int w = size.GetWidth();
    const int h = size.GetHeight();
    // 64 bits, because five counts near the 32-bit limit would overflow a 32-bit sum.
    std::int64_t total = 0;
    for (std::size_t i = 0; i < kDueClasses; ++i)
        total += v[i];

    dc.SetBackground(wxBrush(chartBackground()));
    dc.Clear();
    if (total <= 0)
        return;

    // With a width of 400 and counts 10, 20, 30, 40 and 0 the scale is 4, and the segments start
    // at 0, 40, 120, 240 and 400.
    const float scale = static_cast<float>(w) / static_cast<float>(total);
    dc.SetPen(*wxBLACK_PEN);
    float x = 0.0f;
    for (std::size_t i = 0; i < kDueClasses; ++i) {
        const float length = static_cast<float>(v[i]) * scale;
        dc.SetBrush(wxBrush(dueColour(i)));
        dc.DrawRectangle(static_cast<int>(x), 0, static_cast<int>(length), h);
        // x keeps its fraction and is cut to whole pixels only for drawing, so rounding losses do
        // not add up.
        x += length;
    }
    // Each count as a number at the top of its segment, where it fits.
    dc.SetTextForeground(*wxBLACK);
    x = 0.0f;
    for (std::size_t i = 0; i < kDueClasses; ++i) {
        const float length = static_cast<float>(v[i]) * scale;
        const wxString number = wxString::Format("%d", v[i]);
        const wxSize extent = dc.GetTextExtent(number);
        // The 6 leaves room beside the number: a segment of 40 pixels takes text up to 34 wide.
        // The clamp keeps the number within 2 pixels of the top.
        if (v[i] > 0 && extent.x + 6 <= static_cast<int>(length) && extent.y <= h)
            dc.DrawText(number, static_cast<int>(x + (length - extent.x) / 2),
                        std::clamp((h - extent.y) / 2, 0, 2));
        x += length;
    }
}

} // namespace vokabrix::statistics
