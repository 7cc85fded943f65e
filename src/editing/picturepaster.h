#pragma once

// The picture of one card side in the card entry: loaded from an image file,
// pasted from the clipboard as a bitmap or a metafile, shown with its own
// zoom slider, and written into the card file folder on request. A bitmap is
// made into PNG bytes once, beside the window's thread (PictureBytes.h).

#include "editing/PictureBytes.h"
#include "editing/wxImageDisplay.h"

#include <wx/panel.h>

class wxSlider;

namespace vokabrix::editing {

class picturepaster : public wxPanel {
public:
    picturepaster(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    // Starts encoding a bitmap put on the display without its bytes (one
    // pasted, or drawn by the program), so that it is encoded while the other
    // files of a card are written.
    void prepareToSave();
    // The bitmap as PNG. False when there is none or writing fails.
    bool savePicture(const wxString& path);
    // The metafile's bytes. False when there is none or writing fails.
    bool saveMetafile(const wxString& path);
    // The metafile drawn at its own size on white, as PNG.
    bool saveMetafileAsPicture(const wxString& path);

    // Shows a loaded picture; png holds the bytes it came from when it was a
    // PNG (they are written as they are), else it is encoded from now on.
    void showPicture(const wxImage& image, std::string png);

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
    PictureBytes bytes_;
};

} // namespace vokabrix::editing
