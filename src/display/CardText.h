#pragma once

// The text of a card side as the text view shows it: positions of cloze gaps
// count one character per line break, as the cloze entry counts them.

#include <wx/string.h>

#include <string_view>

namespace vokabrix::display {

// File bytes (UTF-8 or Windows-1252) to text: CR LF and lone CR become one line
// feed, NUL characters become U+FFFD so that nothing cuts the text short.
wxString cardTextFromBytes(std::string_view bytes);

} // namespace vokabrix::display
