#pragma once

#include <string>
#include <string_view>

namespace vokabrix::editing {

// The first error line of a TeX log (the line that starts with "! "), without
// its line end; empty when there is none.
std::string firstLatexError(std::string_view log);

} // namespace vokabrix::editing
