#pragma once

// The picture control: a bitmap or a metafile, scaled by zoom and shifted by
// an offset that the user drags with the mouse. Offsets are in unscaled
// picture pixels. The owner reads and writes zoom and the offsets directly and
// asks for a repaint afterwards.

#include "editing/metafile/Metafile.h"

#include <wx/bitmap.h>
#include <wx/panel.h>

namespace vokabrix::editing {

class wxImageDisplay : public wxPanel {
public:
    wxImageDisplay() = default;
    wxImageDisplay(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    void setBitmap(const wxBitmap& picture);
    void setMetafile(const metafile::Metafile& picture);
    void clearPicture();

    wxBitmap bitmap;
    metafile::Metafile metafile;
    double zoom = 1.0;
    int dragStartX = 0;
    int dragStartY = 0;
    int offsetX = 0;
    int offsetY = 0;
    bool dragging = false;
    bool hasMetafile = false;
    bool hasBitmap = false;

    // How many times the picture was scaled or rasterised for painting; a
    // repaint at an unchanged zoom reuses the last result.
    int renderCount() const { return renderCount_; }

private:
    void onPaint(wxPaintEvent& event);
    void onMouse(wxMouseEvent& event);
    void moveBy(int x, int y);

    void paintBitmap(wxDC& dc, int w, int h);
    void paintMetafile(wxDC& dc, int w, int h);
    // The part of the picture to draw at (x, y) of the client area, from the
    // cache when zoom, picture and (for large zooms) view are unchanged.
    const wxBitmap& scaledPicture(int ox, int oy, int w, int h, wxPoint& at);

    struct Cache {
        double zoom = 0;
        wxRect region; // scaled picture pixels the bitmap covers
        wxBitmap bitmap;
        wxBitmap sourceBitmap; // what it was made from
        metafile::Metafile sourceMetafile;
    };
    Cache cache_;
    int renderCount_ = 0;

    wxDECLARE_DYNAMIC_CLASS(wxImageDisplay);
};

} // namespace vokabrix::editing
