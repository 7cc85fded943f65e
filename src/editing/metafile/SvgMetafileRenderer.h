#pragma once

// EMF to SVG with libemf2svg, SVG to pixels with librsvg (which draws the
// text elements that office programs put into their metafiles).

#include "editing/metafile/MetafileRenderer.h"

namespace vokabrix::metafile {

class SvgMetafileRenderer : public MetafileRenderer {
public:
    // The converter has crashed on damaged files, so the program runs it in a
    // child process of its own. In process is for a process that may die with
    // it, such as a fuzzer, where forking for every input costs too much.
    enum class Isolation { ChildProcess, InProcess };

    explicit SvgMetafileRenderer(Isolation isolation = Isolation::ChildProcess)
        : isolation_(isolation) {}

    std::unique_ptr<PreparedDrawing> prepare(std::string_view emf, int width, int height) override;

private:
    Isolation isolation_;
};

} // namespace vokabrix::metafile
