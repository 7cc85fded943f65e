/*
 * Paints one picture, a bitmap or a metafile, at a zoom and an offset, and lets the mouse drag it.
 * Setters and mouse events change the fields, and onPaint reads them at the next repaint; after a
 * setter the caller has to call Refresh. The offset is kept in unscaled picture pixels and
 * multiplied by the zoom for painting. Apart from a bitmap at zoom 1, the pixels come from
 * scaledPicture, which keeps its last result for later paints.
 */
#include "editing/wxImageDisplay.h"

#include "editing/MetafileImage.h"

#include <wx/dcbuffer.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace vokabrix::editing {

// Lets wxWidgets make the object by class name with its default constructor; Create must follow
// before the window is used.
wxIMPLEMENT_DYNAMIC_CLASS(wxImageDisplay, wxPanel);

namespace {

// A scaled picture up to this many pixels is kept whole; beyond it only the
// visible part is scaled (a card file may hold any zoom).
constexpr double kWholeScaledPixels = 16'000'000;

bool usableZoom(double zoom) {
    return std::isfinite(zoom) && zoom > 0;
}

// value * zoom truncated toward zero, kept inside int.
int scaled(double value, double zoom) {
    // 15 * 0.5 gives 7, and -15 * 0.5 gives -7.
    const double v = std::trunc(value * zoom);
    // A quarter of the int range leaves room for sums such as ox + fw in paintBitmap.
    return static_cast<int>(std::clamp(v, double(INT_MIN / 4), double(INT_MAX / 4)));
}

} // namespace

wxImageDisplay::wxImageDisplay(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, long style) {
    Create(parent, id, pos, size, style);
}

bool wxImageDisplay::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                            long style) {
    // The paint covers the whole area itself: no background erase, no flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxPanel::Create(parent, id, pos, size, style))
        return false;
    Bind(wxEVT_PAINT, &wxImageDisplay::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_LEFT_DCLICK,
                      wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
                      wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL})
        Bind(type, &wxImageDisplay::onMouse, this);
    return true;
}

void wxImageDisplay::setBitmap(const wxBitmap& picture) {
    bitmap = picture;
    // The flags, not the data, tell what is shown: the metafile's data stays in its field after
    // this.
    hasBitmap = true;
    hasMetafile = false;
    cache_ = {};
}

void wxImageDisplay::setMetafile(const metafile::Metafile& picture) {
    metafile = picture;
    hasMetafile = true;
    hasBitmap = false;
    cache_ = {};
}

void wxImageDisplay::clearPicture() {
    hasBitmap = false;
    hasMetafile = false;
    bitmap = wxBitmap();
    cache_ = {};
}

void wxImageDisplay::onMouse(wxMouseEvent& event) {
    event.Skip();
    const wxPoint p = event.GetPosition();
    if (event.GetEventType() == wxEVT_LEFT_DOWN) {
        // A release outside the window may not arrive here and would leave dragging set, so the
        // motion branch also asks for a pressed button.
        dragging = true;
        dragStartX = p.x;
        dragStartY = p.y;
    } else if (event.GetEventType() == wxEVT_LEFT_UP && dragging) {
        dragging = false;
        if (p.x == dragStartX && p.y == dragStartY)
            return;
        moveBy(p.x, p.y);
        Refresh();
    } else if (event.GetEventType() == wxEVT_MOTION && dragging &&
               event.ButtonIsDown(wxMOUSE_BTN_ANY)) {
        moveBy(p.x, p.y);
        // The start follows the mouse, because each motion adds only the step since the last one.
        dragStartX = p.x;
        dragStartY = p.y;
        Refresh();
    }
}

void wxImageDisplay::moveBy(int x, int y) {
    // Also keeps the divisions below from dividing by 0.
    if (!usableZoom(zoom))
        return;
    auto add = [](int offset, double delta) {
        const double v = double(offset) + std::trunc(delta);
        return static_cast<int>(std::clamp(v, double(INT_MIN / 4), double(INT_MAX / 4)));
    };
    // Screen distance becomes picture distance: 30 pixels at zoom 0.5 add 60 to the offset, which
    // is painted as 30 again.
    offsetX = add(offsetX, (x - dragStartX) / zoom);
    offsetY = add(offsetY, (y - dragStartY) / zoom);
}

void wxImageDisplay::onPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    const wxSize client = GetClientSize();
    if (hasMetafile)
        paintMetafile(dc, client.x, client.y);
    else if (hasBitmap && bitmap.IsOk())
        paintBitmap(dc, client.x, client.y);
    else
        dc.DrawRectangle(0, 0, client.x, client.y);
}

void wxImageDisplay::paintBitmap(wxDC& dc, int w, int h) {
    const int ox = scaled(offsetX, zoom), oy = scaled(offsetY, zoom);
    // Wipe what the picture leaves free above and to the left.
    if (oy > 0)
        dc.DrawRectangle(0, 0, w, oy);
    if (ox > 0)
        dc.DrawRectangle(0, 0, ox, h);

    // With a size of 0 the picture ends where it begins, and the white rectangles together cover
    // the whole area.
    int fw = 0, fh = 0;
    if (usableZoom(zoom)) {
        fw = scaled(bitmap.GetWidth(), zoom);
        fh = scaled(bitmap.GetHeight(), zoom);
    }
    if (fw > 0 && fh > 0) {
        dc.SetDeviceOrigin(ox, oy);
        // The slider's 100 arrives as exactly 1.0 and needs neither scaling nor the cache.
        if (zoom == 1.0) {
            dc.DrawBitmap(bitmap, 0, 0, false);
        } else {
            wxPoint at;
            const wxBitmap& part = scaledPicture(ox, oy, w, h, at);
            if (part.IsOk())
                dc.DrawBitmap(part, at.x, at.y, false);
        }
        dc.SetDeviceOrigin(0, 0);
    }
    // And what it leaves free to the right and below.
    const int right = fw > 0 && fh > 0 ? ox + fw : ox, bottom = fw > 0 && fh > 0 ? oy + fh : oy;
    // With ox -50, fw 200 and w 400, white runs from 150 to 400. A picture dragged out to the left
    // gives a negative right, hence the max.
    if (right < w)
        dc.DrawRectangle(std::max(right, 0), 0, w - std::max(right, 0), h);
    if (bottom < h)
        dc.DrawRectangle(0, std::max(bottom, 0), w, h - std::max(bottom, 0));
}

void wxImageDisplay::paintMetafile(wxDC& dc, int w, int h) {
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.SetDeviceOrigin(0, 0);
    dc.SetUserScale(1, 1);
    // Cleared before the checks, so the area is plain white when nothing can be drawn.
    dc.Clear();
    if (!metafile.isValid() || !usableZoom(zoom))
        return;
    const int ox = scaled(offsetX, zoom), oy = scaled(offsetY, zoom);
    wxPoint at;
    const wxBitmap& part = scaledPicture(ox, oy, w, h, at);
    if (!part.IsOk())
        return;
    dc.SetDeviceOrigin(ox, oy);
    dc.DrawBitmap(part, at.x, at.y, false);
    dc.SetDeviceOrigin(0, 0);
}

// Returns scaled pixels that cover the visible part and sets at to their top left corner within
// the scaled picture, or returns an invalid bitmap. The reference may point into cache_, so it is
// good only until the next call. The caller checks the zoom first, as it is a divisor here.
const wxBitmap& wxImageDisplay::scaledPicture(int ox, int oy, int w, int h, wxPoint& at) {
    const int sourceW = hasMetafile ? metafile.width() : bitmap.GetWidth();
    const int sourceH = hasMetafile ? metafile.height() : bitmap.GetHeight();
    const double fw = std::trunc(sourceW * zoom), fh = std::trunc(sourceH * zoom);
    static const wxBitmap none;
    if (fw < 1 || fh < 1)
        return none;

    // The whole scaled picture, or only the part inside the client area.
    wxRect region(0, 0, int(std::min(fw, double(INT_MAX / 4))),
                  int(std::min(fh, double(INT_MAX / 4))));
    // 4000x3000 at zoom 0.5 makes 3 million pixels and is kept whole, so dragging needs no new
    // rendering; at 1.5 it makes 27 million and only the visible part is made.
    if (fw * fh > kWholeScaledPixels) {
        // The client area in picture coordinates: with ox -500 and w 400, columns 500 to 899.
        region = region.Intersect(wxRect(-ox, -oy, std::max(w, 1), std::max(h, 1)));
        if (region.IsEmpty())
            return none;
    }
    at = region.GetTopLeft();
    // The setters empty the cache, but this also notices a picture assigned to the field directly.
    const bool sameSource =
        hasMetafile ? cache_.sourceMetafile.sameAs(metafile) : cache_.sourceBitmap.IsSameAs(bitmap);
    if (cache_.bitmap.IsOk() && sameSource && cache_.zoom == zoom &&
        cache_.region.Contains(region)) {
        // The cached region may begin before the wanted one, so its own corner counts.
        at = cache_.region.GetTopLeft();
        return cache_.bitmap;
    }

    ++renderCount_;
    wxImage image;
    if (hasMetafile) {
        auto pixels = metafile.render(zoom, {region.x, region.y, region.width, region.height});
        if (pixels)
            image = toImageOnWhite(*pixels);
    } else {
        // The source pixels under the region, then scaled to the region's size.
        const int sx = int(std::floor(region.x / zoom)), sy = int(std::floor(region.y / zoom));
        // Rounded outward: columns 500 to 899 at zoom 1.5 need source columns 333 to 599.
        const int sr = std::min(sourceW, int(std::ceil((region.x + region.width) / zoom)));
        const int sb = std::min(sourceH, int(std::ceil((region.y + region.height) / zoom)));
        wxImage source = bitmap.ConvertToImage();
        if (sx != 0 || sy != 0 || sr != sourceW || sb != sourceH)
            source = source.GetSubImage(wxRect(sx, sy, std::max(sr - sx, 1), std::max(sb - sy, 1)));
        if (source.IsOk())
            image = source.Scale(region.width, region.height, wxIMAGE_QUALITY_BILINEAR);
    }
    // Emptied even if rendering failed: the result is then invalid, and the next paint tries
    // again.
    cache_ = {};
    if (image.IsOk()) {
        cache_.zoom = zoom;
        cache_.region = region;
        cache_.bitmap = wxBitmap(image);
        if (hasMetafile)
            cache_.sourceMetafile = metafile;
        else
            cache_.sourceBitmap = bitmap;
    }
    return cache_.bitmap;
}

} // namespace vokabrix::editing
