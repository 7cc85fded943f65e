#include "editing/PictureBytes.h"

#include "editing/PictureFiles.h"

#include <memory>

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
    png_ = std::async(std::launch::async, [own] {
               std::string png;
               return encodePng(*own, png) ? png : std::string();
           }).share();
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
    const std::string& png = png_.get();
    return png.empty() ? nullptr : &png;
}

} // namespace vokabrix::editing
