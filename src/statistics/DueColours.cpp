#include "statistics/DueColours.h"

namespace vokabrix::statistics {

// The toolkit's colour names "RED", "ORANGE", "YELLOW", "GREEN" and "LIGHT GREY";
// its "ORANGE" is a dark red. The values are fixed here so that no colour
// database lookup can change them.
wxColour dueColour(std::size_t index) {
    static const wxColour colours[] = {
        wxColour(255, 0, 0), wxColour(204, 50, 50),   wxColour(255, 255, 0),
        wxColour(0, 255, 0), wxColour(192, 192, 192),
    };
    return index < 5 ? colours[index] : wxColour(0, 0, 0);
}

wxColour chartBackground() {
    return wxColour(255, 255, 255);
}

} // namespace vokabrix::statistics
