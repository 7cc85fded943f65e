#pragma once

// A picture control with a vertical zoom slider beside it (zoom 0.04 to 2.0).

#include "editing/wxImageDisplay.h"

#include <wx/panel.h>

class wxSlider;

namespace vokabrix::editing {

class imagezoomer : public wxPanel {
public:
    imagezoomer(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    bool showBitmap(const wxBitmap& picture);
    bool showMetafile(const metafile::Metafile& picture);

    wxImageDisplay* display() const { return display_; }
    wxSlider* slider() const { return slider_; }

private:
    void onSlider(wxCommandEvent& event);

    wxImageDisplay* display_ = nullptr;
    wxSlider* slider_ = nullptr;
};

} // namespace vokabrix::editing
