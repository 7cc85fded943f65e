#pragma once

// Card pictures decoded ahead on a worker: while the front of a card is shown,
// the picture of its back is decoded, so that turning the card does not wait
// for it (a photo of 4000 x 3000 pixels takes about a tenth of a second).
// Used from the window's thread only; the card views share one.
//
//     picturesAhead().decodeAhead(backPath);   // the front is shown
//     picturesAhead().load(backPath, image, &error); // the card is turned

#include <wx/image.h>
#include <wx/string.h>

#include <cstdint>
#include <deque>
#include <future>
#include <memory>

namespace vokabrix::display {

class PicturesAhead {
public:
    // Starts decoding the picture at path unless it is decoded or being decoded.
    void decodeAhead(const wxString& path);
    // The picture at path as editing::loadPicture gives it: the one decoded
    // ahead (waited for if need be) while the file is still the one it was
    // decoded from, else decoded now.
    bool load(const wxString& path, wxImage& image, wxString* readError);

    // How many pictures were decoded ahead and how many when shown.
    struct Counts {
        int ahead = 0;
        int now = 0;
    };
    Counts counts() const { return counts_; }

private:
    struct Decoded {
        bool ok = false;
        bool leftToWindow = false; // a format decoded on the window's thread only
        std::shared_ptr<wxImage> image;
        wxString error;
    };
    struct FileStamp {
        std::uint64_t size = 0, device = 0, inode = 0;
        std::int64_t modified = 0; // nanoseconds
        bool operator==(const FileStamp&) const = default;
    };
    struct Entry {
        wxString path;
        FileStamp stamp;
        std::shared_future<Decoded> decoded;
    };
    static bool stampOf(const wxString& path, FileStamp& stamp);

    // At most two pictures are held: the one of the side to come, and one more.
    std::deque<Entry> entries_;
    Counts counts_;
};

PicturesAhead& picturesAhead();

} // namespace vokabrix::display
