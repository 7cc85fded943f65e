#include "editing/PictureBytes.h"

#include "editing/PictureFiles.h"
#include "gui/WaitKeepingWindowsAlive.h"

#include <chrono>
#include <memory>
#include <system_error>
#include <thread>

namespace vokabrix::editing {

void PictureBytes::keep(const wxBitmap& shown, std::string png) {
    std::promise<std::string> ready;
    ready.set_value(std::move(png));
    shown_ = shown;
    png_ = ready.get_future().share();
}

void PictureBytes::encode(const wxBitmap& shown, const wxImage& image) {
    shown_ = shown;
    // The worker gets an image of its own, made here and reached only through
    // the pointer: the toolkit's reference counts are not made for two threads.
    auto own = std::make_shared<const wxImage>(image.Copy());
    std::promise<std::string> made;
    png_ = made.get_future().share();
    // A thread of its own rather than std::async, whose last future waits for
    // the work: a picture chosen while the one before is still being encoded
    // would wait for it.
    try {
        std::thread([own = std::move(own), made = std::move(made)]() mutable {
            std::string png;
            made.set_value(encodePng(*own, png) ? std::move(png) : std::string());
        }).detach();
    } catch (const std::system_error&) {
        png_ = {}; // no thread to be had: the picture is encoded when it is saved
    }
}

void PictureBytes::forget() {
    shown_ = wxBitmap();
    png_ = {};
}

bool PictureBytes::holds(const wxBitmap& shown) const {
    return png_.valid() && shown.IsOk() && shown.IsSameAs(shown_);
}

const std::string* PictureBytes::bytesFor(const wxBitmap& shown) {
    if (!holds(shown))
        return nullptr;
    // A large picture may still be being encoded when the card is made: after
    // a moment the windows are kept alive until it is done.
    if (png_.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        gui::waitKeepingWindowsAlive([pending = png_] { pending.wait(); });
    const std::string& png = png_.get();
    return png.empty() ? nullptr : &png;
}

} // namespace vokabrix::editing
