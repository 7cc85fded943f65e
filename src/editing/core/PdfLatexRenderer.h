#pragma once

// The rendering with the real programs, run in the card file folder:
//   source -> temp.tex, pdflatex default.tex -> default.pdf,
//   gs ... -sOutputFile=temp.png default.pdf, temp.png -> target.
// The frame default.tex is written first when the folder has none. Stale
// outputs are removed before each step, and every step is checked, so a
// failure never leaves an old rendering in the card.

#include "common/ProcessRunner.h"
#include "editing/core/LatexRenderer.h"

#include <chrono>
#include <string>
#include <vector>

namespace vokabrix::editing {

struct LatexPrograms {
    std::string pdflatex = "pdflatex";
    std::string ghostscript = "gs";
    std::chrono::milliseconds timeLimit{30000}; // for each program
};

// The argument vectors of the two steps.
std::vector<std::string> typesetCommand(const LatexPrograms& programs);
std::vector<std::string> rasteriseCommand(const LatexPrograms& programs);

class PdfLatexRenderer : public LatexRenderer {
public:
    // frame: the text of "default.tex" written where it is missing.
    PdfLatexRenderer(ProcessRunner& runner, std::string frame, LatexPrograms programs = {});

    LatexOutcome render(const LatexJob& job) override;

    const LatexPrograms& programs() const { return programs_; }

private:
    ProcessRunner& runner_;
    std::string frame_;
    LatexPrograms programs_;
};

} // namespace vokabrix::editing
