// The picture header reader on arbitrary bytes: it must answer without reading
// outside the data, and what it accepts must hold together with the limits.

#include "common/PictureHeader.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vokabrix;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto header = readPictureHeader(bytes);
    std::string error;
    const auto checked = checkPicture(bytes, "x", &error);
    if (!header) {
        if (checked || error.empty())
            std::abort();
        return 0;
    }
    if (header->width < 1 || header->height < 1 || header->frames < 1 ||
        header->decodedPixels < std::uint64_t(header->width) * header->height)
        std::abort();
    if (bool(checked) != withinPictureLimits(*header) || (!checked && error.empty()))
        std::abort();
    if (checked && (checked->width > kMaxPictureSide || checked->height > kMaxPictureSide ||
                    std::uint64_t(checked->width) * checked->height > kMaxPicturePixels))
        std::abort();
    return 0;
}
