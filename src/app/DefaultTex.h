#pragma once

// The LaTeX frame "default.tex" that typesets a card side's text from
// "temp.tex". Its text is data/latex/default.tex, built into the program.

#include <string>
#include <string_view>

namespace vokabrix::app {

std::string_view defaultTexContent();

// Writes folder/default.tex; false when it could not be written.
bool writeDefaultTex(const std::string& folder);

} // namespace vokabrix::app
