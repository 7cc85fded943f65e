/*
 * Lays out the panel and moves pictures between files, clipboard and display. A chosen file and a
 * pasted bitmap both end in showPicture, which puts the bitmap on display_ and hands its PNG
 * bytes, ready or still to be encoded, to bytes_. A pasted metafile goes to display_ alone. The
 * save methods go by what display_ holds at that moment, so a bitmap set on it directly is saved
 * too, and bytes_ is asked about that very bitmap before its bytes are used.
 */
#include "editing/picturepaster.h"

#include "common/MediaFile.h"
#include "editing/MetafileImage.h"
#include "editing/PictureFiles.h"
#include "editing/PicturePasterIds.h"
#include "editing/metafile/Metafile.h"
#include "gui/Encoding.h"
#include "gui/Prompter.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace vokabrix::editing {
namespace {

// Where applications offer an enhanced metafile on the clipboard.
const char* const kMetafileFormats[] = {"image/emf", "image/x-emf"};

// The literals with umlauts are decoded explicitly as UTF-8, so the result does not depend on the
// current locale.
wxString u8(const char* text) {
    return wxString::FromUTF8(text);
}

void warn(const wxString& text) {
    gui::prompter().message(text, "Warning");
}

// Removes an old file at path; the save that follows writes a new one.
void removeOld(const wxString& path) {
    if (wxFileName::FileExists(path))
        wxRemoveFile(path);
}

} // namespace

picturepaster::picturepaster(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style) {
    using namespace picturepaster_ids;
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);

    auto* fileColumn = new wxBoxSizer(wxVERTICAL);
    fileColumn->Add(new wxStaticText(this, wxID_STATIC, "Bild:\n"),
                    wxSizerFlags(0).CenterHorizontal().Border(wxALL, 5));
    auto* choose = new wxButton(this, kChooseFile, "&...");
    fileColumn->Add(choose, wxSizerFlags(0).CenterHorizontal().Border(wxALL, 5));
    sizer->Add(fileColumn, wxSizerFlags(0).CenterVertical().Border(wxALL, 5));

    display_ =
        new wxImageDisplay(this, kDisplay, wxDefaultPosition, wxSize(100, 80), wxSUNKEN_BORDER);
    // The display alone has a stretch factor, so extra width goes to the picture while the slider
    // and the buttons keep theirs.
    sizer->Add(display_, wxSizerFlags(1).Expand().Border(wxALL, 5));

    sizer->Add(new wxStaticLine(this, wxID_STATIC, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL),
               wxSizerFlags(0).Expand().Border(wxALL, 5));

    // In percent, starting at 100. The lower end is 1 and not 0 because the display draws no
    // picture at a zoom of 0.
    zoomSlider_ =
        new wxSlider(this, kZoom, 100, 1, 100, wxDefaultPosition, wxDefaultSize, wxSL_VERTICAL);
    sizer->Add(zoomSlider_, wxSizerFlags(0).Expand().Border(wxALL, 5));

    auto* clipboardColumn = new wxBoxSizer(wxVERTICAL);
    clipboardColumn->Add(new wxStaticText(this, wxID_STATIC, "Clipboard:"),
                         wxSizerFlags(0).Border(wxALL, 5));
    auto* pasteBitmapButton = new wxButton(this, kPasteBitmap, u8("&Bild einfügen"));
    auto* pasteMetafileButton = new wxButton(this, kPasteMetafile, u8("&Metafile einfügen"));
    auto* deleteButton = new wxButton(this, kDelete, u8("&Löschen"));
    for (auto* button : {pasteBitmapButton, pasteMetafileButton, deleteButton})
        clipboardColumn->Add(button, wxSizerFlags(0).Expand().Border(wxALL, 5));
    sizer->Add(clipboardColumn, wxSizerFlags(0).Border(wxALL, 5));

    SetSizerAndFit(sizer);

    // The handlers may hold this: the buttons and the slider are children of the panel and are
    // destroyed with it.
    choose->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { chooseFile(); });
    pasteBitmapButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { pasteBitmap(); });
    pasteMetafileButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { pasteMetafile(); });
    deleteButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { deletePicture(); });
    zoomSlider_->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
        // 25 on the slider becomes zoom 0.25.
        display_->zoom = zoomSlider_->GetValue() * 0.01;
        display_->Refresh();
    });
}

void picturepaster::chooseFile() {
    const wxString path = gui::prompter().fileSelector(u8("Wählen Sie eine Bilddatei:"), "", "",
                                                       gui::kAnyFile, wxFD_OPEN, this);
    // An empty path means that the dialog was cancelled. The picture shown so far stays then, and
    // also when the file cannot be loaded.
    if (!path.empty()) {
        wxImage image;
        wxString readError;
        std::string png;
        if (loadPicture(path, image, &readError, &png))
            showPicture(image, std::move(png));
        else
            gui::prompter().error(readError.empty() ? pictureLoadError(path) : readError);
    }
    display_->Refresh();
}

void picturepaster::pasteBitmap() {
    // Keeps the clipboard open until the method returns, so the early returns below close it too.
    wxClipboardLocker locker;
    if (!locker) {
        gui::prompter().error("Can't open clipboard.");
        return;
    }
    if (!wxTheClipboard->IsSupported(wxDF_BITMAP)) {
        warn("No bitmap on clipboard");
        return;
    }
    // The bytes as offered (PNG), checked from their header before they are
    // decoded, like a picture file.
    wxCustomDataObject data{wxDataFormat(wxDF_BITMAP)};
    wxImage pasted;
    wxString refused;
    std::string png;
    // The order matters: the size is checked before the decoder gets the bytes. Only decodePicture
    // is given refused, so a failed transfer and empty or too large data end in the general
    // message.
    if (wxTheClipboard->GetData(data) && data.GetSize() > 0 &&
        data.GetSize() <= sizeLimit(FileKind::Picture) &&
        decodePicture({static_cast<const char*>(data.GetData()), data.GetSize()}, "", pasted,
                      &refused, &png)) {
        gui::prompter().info(wxString::Format("Bitmap %dx%d pasted from the clipboard",
                                              pasted.GetWidth(), pasted.GetHeight()));
        showPicture(pasted, std::move(png));
    } else {
        gui::prompter().error(refused.empty() ? wxString("Can't paste bitmap from the clipboard")
                                              : refused);
    }
    display_->Refresh();
}

void picturepaster::pasteMetafile() {
    wxClipboardLocker locker;
    if (!locker) {
        gui::prompter().error("Can't open clipboard.");
        return;
    }
    const char* offered = nullptr;
    // The first supported name in the list wins: image/emf is taken when both are offered.
    for (const char* format : kMetafileFormats)
        if (!offered && wxTheClipboard->IsSupported(wxDataFormat(format)))
            offered = format;
    if (!offered) {
        warn("No metafile on clipboard");
    } else {
        wxCustomDataObject data{wxDataFormat(offered)};
        metafile::Metafile pasted;
        if (wxTheClipboard->GetData(data) && data.GetSize() > 0)
            pasted = metafile::Metafile::fromBytes(
                std::string(static_cast<const char*>(data.GetData()), data.GetSize()));
        // Only a valid metafile replaces the picture; after a failure the display keeps what it
        // had.
        if (pasted.isValid()) {
            gui::prompter().info(wxString::Format("Metafile %dx%d pasted from the clipboard",
                                                  pasted.width(), pasted.height()));
            // bytes_ may still hold the PNG of an earlier bitmap. It is not written while the
            // metafile is shown, because setMetafile clears hasBitmap and savePicture then returns
            // at once.
            display_->setMetafile(pasted);
        } else {
            gui::prompter().error("Can't paste metafile from the clipboard");
        }
    }
    display_->Refresh();
}

void picturepaster::showPicture(const wxImage& image, std::string png) {
    // The display gets its bitmap first, because bytes_ is given display_->bitmap, the same one
    // savePicture asks for later. Zoom and offset stay as they were for the previous picture.
    display_->setBitmap(wxBitmap(image));
    if (png.empty())
        bytes_.encode(display_->bitmap, image);
    else
        bytes_.keep(display_->bitmap, std::move(png));
}

void picturepaster::deletePicture() {
    bytes_.forget();
    display_->clearPicture();
    display_->Refresh();
}

void picturepaster::prepareToSave() {
    // Does nothing for a bitmap whose bytes are already held, so a second call does not encode it
    // again. A shown metafile is passed over because hasBitmap is false.
    if (display_->hasBitmap && display_->bitmap.IsOk() && !bytes_.holds(display_->bitmap))
        bytes_.encode(display_->bitmap, display_->bitmap.ConvertToImage());
}

bool picturepaster::savePicture(const wxString& path) {
    // Having no bitmap is an ordinary result and gets no message; only a failed write is reported.
    if (!display_->hasBitmap || !display_->bitmap.IsOk())
        return false;
    // Null when there are no bytes for this bitmap; it is then converted and written here, so
    // saving does not depend on an earlier prepareToSave.
    const std::string* png = bytes_.bytesFor(display_->bitmap);
    if (png ? savePngBytes(*png, path) : savePng(display_->bitmap.ConvertToImage(), path))
        return true;
    gui::prompter().error("Fehler beim Speichern des Bildes!");
    return false;
}

bool picturepaster::saveMetafile(const wxString& path) {
    if (!display_->hasMetafile)
        return false;
    const metafile::Metafile copy = display_->metafile;
    // Comes after the hasMetafile check, so a call without a metafile leaves an existing file at
    // path alone.
    removeOld(path);
    if (copy.writeFile(gui::pathFromWx(path)))
        return true;
    gui::prompter().error("Fehler beim Speichern des Metafiles!");
    return false;
}

bool picturepaster::saveMetafileAsPicture(const wxString& path) {
    if (!display_->hasMetafile)
        return false;
    const metafile::Metafile copy = display_->metafile;
    removeOld(path);
    // The display's zoom plays no part: a metafile viewed at 0.25 is still rendered at 1.0.
    const wxImage image = renderMetafile(copy, 1.0);
    if (!image.IsOk()) {
        gui::prompter().error("Fehler beim Konvertieren des Metafiles!");
        return false;
    }
    if (savePng(image, path))
        return true;
    gui::prompter().error("Fehler beim Speichern des konvertierten Bildes!");
    return false;
}

} // namespace vokabrix::editing
