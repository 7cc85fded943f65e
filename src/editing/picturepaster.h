#pragma once

// The picture of one card side in the card entry: loaded from an image file,
// pasted from the clipboard as a bitmap or a metafile, shown with its own
// zoom slider, and written into the card file folder on request.

#include "editing/wxImageDisplay.h"

#include <wx/panel.h>

class wxSlider;

namespace vokabrix::editing {

class picturepaster : public wxPanel {
public:
    picturepaster(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    // The bitmap as PNG. False when there is none or writing fails.
    bool savePicture(const wxString& path);
    // The metafile's bytes. False when there is none or writing fails.
    bool saveMetafile(const wxString& path);
    // The metafile drawn at its own size on white, as PNG.
    bool saveMetafileAsPicture(const wxString& path);

    wxImageDisplay* display() const { return display_; }
    wxSlider* zoomSlider() const { return zoomSlider_; }

    // The button handlers, also reached by the buttons.
    void chooseFile();
    void pasteBitmap();
    void pasteMetafile();
    void deletePicture();

private:
    wxImageDisplay* display_ = nullptr;
    wxSlider* zoomSlider_ = nullptr;
};

} // namespace vokabrix::editing
