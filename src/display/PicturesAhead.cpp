#include "display/PicturesAhead.h"

#include "editing/PictureFiles.h"
#include "gui/Encoding.h"

#include <sys/stat.h>

#include <system_error>
#include <thread>

namespace vokabrix::display {

namespace {
constexpr std::size_t kHeld = 2;
}

bool PicturesAhead::stampOf(const wxString& path, FileStamp& stamp) {
    struct stat st {};
    if (::stat(gui::pathFromWx(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.modified = std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
    return true;
}

void PicturesAhead::decodeAhead(const wxString& path) {
    FileStamp stamp;
    if (path.empty() || !stampOf(path, stamp))
        return;
    for (const Entry& entry : entries_)
        if (entry.path == path && entry.stamp == stamp)
            return;
    std::promise<Decoded> promise;
    Entry entry{path, stamp, promise.get_future().share()};
    // The worker gets its own copy of the path and hands over the only
    // reference to the picture it made: the toolkit's reference counts are
    // not made for two threads.
    try {
        std::thread([file = wxString(path.wc_str()), promise = std::move(promise)]() mutable {
            Decoded decoded;
            decoded.image = std::make_shared<wxImage>();
            decoded.ok = editing::loadPictureOnWorker(file, *decoded.image, &decoded.error,
                                                      decoded.leftToWindow);
            promise.set_value(std::move(decoded));
        }).detach();
    } catch (const std::system_error&) {
        return; // no thread to be had: the picture is decoded when it is shown
    }
    ++counts_.ahead;
    entries_.push_back(std::move(entry));
    while (entries_.size() > kHeld)
        entries_.pop_front();
}

bool PicturesAhead::load(const wxString& path, wxImage& image, wxString* readError) {
    FileStamp stamp;
    const bool stamped = stampOf(path, stamp);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->path != path)
            continue;
        const std::shared_future<Decoded> decoded = it->decoded;
        const bool same = stamped && it->stamp == stamp;
        entries_.erase(it); // taken once: a picture shown again is read again
        if (!same)
            break;
        const Decoded& result = decoded.get();
        if (result.leftToWindow)
            break;
        if (result.ok)
            image = *result.image;
        if (readError)
            *readError = result.error;
        return result.ok;
    }
    ++counts_.now;
    return editing::loadPicture(path, image, readError);
}

PicturesAhead& picturesAhead() {
    static PicturesAhead ahead;
    return ahead;
}

} // namespace vokabrix::display
