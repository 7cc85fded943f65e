// Checked metafiles through the converter and rasteriser, small: whatever the
// header reader lets through must not crash the drawing.
//
// The program converts in a child process for every drawing; forking a
// sanitized fuzzer for each input limits it to a few dozen inputs a second,
// so this target converts in process. A crash of the converter then stops the
// fuzzer, which the program survives; run it with -fork to go on after one.

#include "editing/metafile/Metafile.h"
#include "editing/metafile/SvgMetafileRenderer.h"

#include <algorithm>
#include <cstdint>
#include <string>

// The converter shuts fontconfig down after each conversion, under the feet
// of the rasteriser's text drawing in the same process; in its own child
// process that shutdown harms nobody. Here it is left out.
extern "C" void FcFini() {}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vokabrix::metafile;
    static SvgMetafileRenderer inProcess(SvgMetafileRenderer::Isolation::InProcess);
    setMetafileRenderer(&inProcess);
    const Metafile m = Metafile::fromBytes(std::string(reinterpret_cast<const char*>(data), size));
    if (m.isValid())
        (void)m.render(64.0 / std::max(m.width(), m.height()));
    return 0;
}
