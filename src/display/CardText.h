#pragma once

// The text of a card side as the text view shows it: positions of cloze gaps
// count one character per line break, as the cloze entry counts them.

#include <wx/string.h>

#include <cstdint>
#include <string_view>

namespace vokabrix::display {

// File bytes (UTF-8 or Windows-1252) to text: CR LF and lone CR become one line
// feed, NUL characters become U+FFFD so that nothing cuts the text short.
wxString cardTextFromBytes(std::string_view bytes);

// Reads a card's text file through the file gate (common/MediaFile.h). False
// when it cannot be read; error then holds the German message.
bool readCardText(const wxString& path, wxString& text, wxString& error);

// Where the text view scrolls to for a card whose first gap starts at
// gapStart: a little into the gap, kept within what a text position can be.
long clozeScrollTarget(std::int32_t gapStart);

} // namespace vokabrix::display
