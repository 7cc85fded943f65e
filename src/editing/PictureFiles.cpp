#include "editing/PictureFiles.h"

#include "common/AtomicFile.h"
#include "common/MediaFile.h"
#include "editing/core/PngEncoder.h"
#include "gui/Encoding.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstdint>
#include <vector>

namespace vokabrix::editing {

namespace {

wxBitmapType handlerFor(PictureFormat format) {
    switch (format) {
    case PictureFormat::Png:
        return wxBITMAP_TYPE_PNG;
    case PictureFormat::Jpeg:
        return wxBITMAP_TYPE_JPEG;
    case PictureFormat::Gif:
        return wxBITMAP_TYPE_GIF;
    case PictureFormat::Bmp:
        return wxBITMAP_TYPE_BMP;
    case PictureFormat::Xpm:
        return wxBITMAP_TYPE_XPM;
    }
    return wxBITMAP_TYPE_INVALID;
}

// Only the handler of the format whose size was checked decodes the bytes.
bool decodeChecked(std::string_view bytes, PictureFormat format, wxImage& image) {
    wxLogNull quiet;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage loaded;
    if (!loaded.LoadFile(stream, handlerFor(format)) || !loaded.IsOk())
        return false;
    image = loaded;
    return true;
}

// The bytes of a decoded picture for those who keep a PNG as it came.
template <class Bytes> bool keepIfPng(Bytes&& bytes, PictureFormat format, std::string* png) {
    if (png)
        *png =
            format == PictureFormat::Png ? std::string(std::forward<Bytes>(bytes)) : std::string();
    return true;
}

// The file through the file gate, checked from its header, then decoded from
// memory: a FIFO, a device or a picture of a billion pixels never reaches the
// image handlers. With leftToWindow given, an XPM picture is not decoded.
bool readAndDecode(const wxString& path, wxImage& image, wxString* readError, std::string* png,
                   bool* leftToWindow) {
    if (path.empty())
        return false;
    std::string bytes, error;
    const auto header = readPictureFile(gui::pathFromWx(path), bytes, &error);
    if (!header) {
        if (readError)
            *readError = wxString::FromUTF8(error);
        return false;
    }
    if (leftToWindow && header->format == PictureFormat::Xpm) {
        *leftToWindow = true;
        return false;
    }
    return decodeChecked(bytes, header->format, image) &&
           keepIfPng(std::move(bytes), header->format, png);
}

} // namespace

bool loadPicture(const wxString& path, wxImage& image, wxString* readError, std::string* png) {
    return readAndDecode(path, image, readError, png, nullptr);
}

bool loadPictureOnWorker(const wxString& path, wxImage& image, wxString* readError,
                         bool& leftToWindow) {
    leftToWindow = false;
    return readAndDecode(path, image, readError, nullptr, &leftToWindow);
}

bool decodePicture(std::string_view bytes, const std::string& name, wxImage& image,
                   wxString* readError, std::string* png) {
    std::string error;
    const auto header = checkPicture(bytes, name, &error);
    if (!header) {
        if (readError)
            *readError = wxString::FromUTF8(error);
        return false;
    }
    return decodeChecked(bytes, header->format, image) && keepIfPng(bytes, header->format, png);
}

bool encodePng(const wxImage& image, std::string& out) {
    if (!image.IsOk())
        return false;
    PngPixels pixels{static_cast<std::uint32_t>(image.GetWidth()),
                     static_cast<std::uint32_t>(image.GetHeight()), image.GetData(), nullptr};
    // A mask colour becomes an alpha channel, as the toolkit's own writer makes it.
    std::vector<unsigned char> maskAlpha;
    if (image.HasAlpha()) {
        pixels.alpha = image.GetAlpha();
    } else if (image.HasMask()) {
        const unsigned char r = image.GetMaskRed(), g = image.GetMaskGreen(),
                            b = image.GetMaskBlue();
        const std::size_t count = std::size_t{pixels.width} * pixels.height;
        maskAlpha.resize(count);
        const unsigned char* rgb = pixels.rgb;
        for (std::size_t i = 0; i < count; ++i, rgb += 3)
            maskAlpha[i] = rgb[0] == r && rgb[1] == g && rgb[2] == b ? 0 : 255;
        pixels.alpha = maskAlpha.data();
    }
    return editing::encodePng(pixels, out);
}

bool savePng(const wxImage& image, const wxString& path) {
    std::string png;
    return encodePng(image, png) && savePngBytes(png, path);
}

bool savePngBytes(std::string_view png, const wxString& path) {
    return writeFileAtomically(gui::pathFromWx(path), png);
}

wxString pictureLoadError(const wxString& path) {
    return wxString::Format(wxString::FromUTF8("Die Datei \"%s\" ist kein lesbares Bild."), path);
}

} // namespace vokabrix::editing
