// Checked metafiles through the converter and rasteriser, small: whatever the
// header reader lets through must not crash the drawing.

#include "editing/metafile/Metafile.h"

#include <algorithm>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vokabrix::metafile;
    const Metafile m = Metafile::fromBytes(std::string(reinterpret_cast<const char*>(data), size));
    if (m.isValid())
        (void)m.render(64.0 / std::max(m.width(), m.height()));
    return 0;
}
