#pragma once

// The card file stores values between tags without escaping: a value that holds
// one of the format's tags would end or split its record when read back.

#include <string>
#include <string_view>

namespace vokabrix::editing {

// The first opening or closing tag of the card file format in value, e.g.
// "<karte>" or "</frage>"; empty when there is none.
std::string formatTagIn(std::string_view value);

} // namespace vokabrix::editing
