// The EMF header reader on arbitrary bytes: it must answer without reading
// outside the data, and what it accepts must hold together.

#include "editing/metafile/EmfHeader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vokabrix::metafile;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    EmfError error;
    auto header = readEmfHeader(bytes, &error);
    if (header) {
        if (header->bytes > size || header->width < 1 || header->height < 1 ||
            header->width > kMaxSide || header->height > kMaxSide ||
            std::int64_t(header->width) * header->height > kMaxPixels)
            std::abort();
    } else if (error == EmfError::None) {
        std::abort();
    }
    return 0;
}
