#pragma once

// The PNG file of the bitmap a picture panel shows, made once per picture: the
// bytes of the PNG file or clipboard data it came from are kept as they are;
// any other picture is encoded on a worker thread from the moment it is
// shown, so that building the card only writes the bytes.

#include <wx/bitmap.h>
#include <wx/image.h>

#include <future>
#include <string>

namespace vokabrix::editing {

class PictureBytes {
public:
    // shown came from these PNG bytes.
    void keep(const wxBitmap& shown, std::string png);
    // Encodes image, the picture of shown, as PNG on a worker thread.
    void encode(const wxBitmap& shown, const wxImage& image);
    void forget();
    // Whether bytes for shown are made or being made.
    bool holds(const wxBitmap& shown) const;

    // The PNG bytes of shown, waiting for the worker if it still encodes (with
    // the windows kept alive beyond 50 ms); null when they were made for
    // another bitmap or the encoding failed.
    const std::string* bytesFor(const wxBitmap& shown);

private:
    wxBitmap shown_; // held, so that no other bitmap can take its place
    std::shared_future<std::string> png_;
};

} // namespace vokabrix::editing
