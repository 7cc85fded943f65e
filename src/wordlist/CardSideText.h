#pragma once

// The text of a card side as a word list holds it: the side's text file and
// its table lines. Text files of cards are Windows-1252; one the learner put
// there may be UTF-8, as the card view reads it.

#include "model/Karte.h"

#include <string>
#include <string_view>

namespace vokabrix::wordlist {

// A card text file's bytes in UTF-8, with "\n" for every line end and no line
// end at the end.
std::string textFileAsUtf8(std::string_view bytes);

// Spaces, tabs and line ends at both ends removed.
std::string_view trimmed(std::string_view text);

// The first line of a card's front: its first table line, else the first line
// of its front text file (read below folder); UTF-8, trimmed. Empty when there
// is none or the file cannot be read.
std::string frontKey(const Karte& card, const std::string& folder);

} // namespace vokabrix::wordlist
