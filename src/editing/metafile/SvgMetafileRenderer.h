#pragma once

// EMF to SVG with libemf2svg, SVG to pixels with librsvg (which draws the
// text elements that office programs put into their metafiles).

#include "editing/metafile/MetafileRenderer.h"

namespace vokabrix::metafile {

class SvgMetafileRenderer : public MetafileRenderer {
public:
    // The converter has crashed and the rasteriser has run for minutes on
    // damaged files, so the program runs both in child processes with time
    // limits. In process is for a process that may die or hang with them, such
    // as a fuzzer, where forking for every input costs too much.
    enum class Isolation { ChildProcess, InProcess };

    explicit SvgMetafileRenderer(Isolation isolation = Isolation::ChildProcess)
        : isolation_(isolation) {}

    std::unique_ptr<PreparedDrawing> prepare(std::string_view emf, int width, int height) override;

private:
    Isolation isolation_;
};

// How many rasterisations this process started, and how many of them were
// given up for taking too long (for tests and diagnostics).
struct RasteriserRuns {
    int started = 0;
    int givenUp = 0;
};
RasteriserRuns rasteriserRuns();

} // namespace vokabrix::metafile
