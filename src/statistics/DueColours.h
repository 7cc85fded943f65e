#pragma once

#include <wx/colour.h>

#include <cstddef>

namespace vokabrix::statistics {

// Colour of due class i (0..4): red, a dark red, yellow, green, light grey.
wxColour dueColour(std::size_t index);
// Background of the bar panels.
wxColour chartBackground();

} // namespace vokabrix::statistics
