/*
 * Puts a picture display and a vertical slider side by side in a panel. The two show methods hand
 * the display its picture, and each slider event sets the display's zoom; all three end in a
 * refresh so the change is drawn.
 */
#include "editing/imagezoomer.h"

#include "editing/ImageZoomerIds.h"

#include <wx/sizer.h>
#include <wx/slider.h>

namespace vokabrix::editing {

imagezoomer::imagezoomer(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                         long style)
    : wxPanel(parent, id, pos, size, style) {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    display_ = new wxImageDisplay(this, imagezoomer_ids::kDisplay, wxDefaultPosition,
                                  wxSize(100, 80), wxSUNKEN_BORDER);
    sizer->Add(display_, wxSizerFlags(1).Expand().Border(wxALL, 5));
    slider_ = new wxSlider(this, imagezoomer_ids::kSlider, 1, 1, 50, wxDefaultPosition,
                           wxDefaultSize, wxSL_VERTICAL);
    sizer->Add(slider_, wxSizerFlags(0).Expand().Border(wxALL, 5));
    SetSizer(sizer);
    slider_->Bind(wxEVT_SLIDER, &imagezoomer::onSlider, this);
}

bool imagezoomer::showBitmap(const wxBitmap& picture) {
    display_->setBitmap(picture);
    display_->Refresh();
    return true;
}

bool imagezoomer::showMetafile(const metafile::Metafile& picture) {
    display_->setMetafile(picture);
    display_->Refresh();
    return true;
}

void imagezoomer::onSlider(wxCommandEvent&) {
    // Positions 1 to 50 map to the zoom in steps of 0.04: 1 gives 0.04, 25 gives 1.0, 50 gives
    // 2.0.
    display_->zoom = slider_->GetValue() * 0.04;
    display_->Refresh();
}

} // namespace vokabrix::editing
