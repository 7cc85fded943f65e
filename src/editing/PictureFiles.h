#pragma once

// Loading and saving pictures without the toolkit's own log messages, so
// that every failure reaches the user through the one prompt interface.

#include <wx/image.h>
#include <wx/string.h>

#include <string>
#include <string_view>

namespace vokabrix::editing {

// Any format the registered image handlers read. False when it does not load;
// when the file itself cannot be read (missing, no regular file, too large; see
// common/MediaFile.h) or its header names no picture within the pixel limits
// (common/PictureHeader.h), readError, if given, receives the reason.
// When png is given, it receives the file's bytes if it is a PNG (else it is
// emptied), so that the picture can be written again as it came.
bool loadPicture(const wxString& path, wxImage& image, wxString* readError = nullptr,
                 std::string* png = nullptr);

// loadPicture on a worker thread, into an image no other thread holds. An XPM
// picture is left to the window's thread (its decoder looks colour names up in
// the toolkit's shared table): false, with leftToWindow set.
bool loadPictureOnWorker(const wxString& path, wxImage& image, wxString* readError,
                         bool& leftToWindow);

// The same for the bytes of a picture from elsewhere (the clipboard); name as
// for checkPicture.
bool decodePicture(std::string_view bytes, const std::string& name, wxImage& image,
                   wxString* readError = nullptr, std::string* png = nullptr);

// The picture as PNG bytes. Safe on a worker thread for an image no other
// thread holds.
bool encodePng(const wxImage& image, std::string& out);

// Saves as PNG; the file at path is replaced only once the whole picture is written.
bool savePng(const wxImage& image, const wxString& path);
// Writes PNG bytes in the same way.
bool savePngBytes(std::string_view png, const wxString& path);

// "Die Datei ... ist kein lesbares Bild."
wxString pictureLoadError(const wxString& path);

} // namespace vokabrix::editing
