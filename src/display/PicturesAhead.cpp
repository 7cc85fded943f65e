#include "display/PicturesAhead.h"

#include "editing/PictureFiles.h"
#include "gui/Encoding.h"

#include <wx/module.h>

#include <sys/stat.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace vokabrix::display {

namespace {

constexpr std::size_t kHeld = 2;

// The workers still decoding. They use the toolkit's image handlers, which it
// frees when it shuts down: the module below waits for them first. Never
// destroyed, as a worker may outlive the static objects.
struct Running {
    std::mutex mutex;
    std::condition_variable done;
    int count = 0;
};
Running& running() {
    static Running* workers = new Running;
    return *workers;
}

class PicturesAheadModule : public wxModule {
public:
    PicturesAheadModule() { AddDependency("wxImageModule"); }
    bool OnInit() override { return true; }
    void OnExit() override {
        std::unique_lock lock(running().mutex);
        running().done.wait(lock, [] { return running().count == 0; });
    }

private:
    wxDECLARE_DYNAMIC_CLASS(PicturesAheadModule);
};
wxIMPLEMENT_DYNAMIC_CLASS(PicturesAheadModule, wxModule);

} // namespace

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
    {
        const std::lock_guard lock(running().mutex);
        ++running().count;
    }
    try {
        std::thread([file = wxString(path.wc_str()), promise = std::move(promise)]() mutable {
            Decoded decoded;
            decoded.image = std::make_shared<wxImage>();
            decoded.ok = editing::loadPictureOnWorker(file, *decoded.image, &decoded.error,
                                                      decoded.leftToWindow);
            promise.set_value(std::move(decoded));
            const std::lock_guard lock(running().mutex);
            --running().count;
            running().done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        const std::lock_guard lock(running().mutex);
        --running().count;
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
