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

// What the card view shows of a text at most. The text control lays out about
// a thousand characters a millisecond in lines of ordinary length, but a line
// of many thousands costs far more than its share, and every line costs too:
// a text is cut at the first of these bounds it reaches.
inline constexpr long kShownTextCharacters = 20'000;
inline constexpr long kShownTextLines = 2'000;
inline constexpr long kShownLineCharacters = 2'000;

// The start of a card's text as the card view shows it.
struct ShownText {
    wxString text; // what the view shows; a cut text ends in "…"
    // The characters of text that are the file's own, counted as cloze gaps
    // count them (all of text but the "…" of a cut one).
    long length = 0;
    bool cut = false;
};

// The start of text within the bounds above; more: the text goes on beyond
// what text holds.
ShownText shownCardText(const wxString& text, bool more = false);

// Reads the start of a card's text file through the file gate
// (common/MediaFile.h): only as many bytes as the bounds above can show,
// whatever the size of the file. False when it cannot be read; error then
// holds the German message.
bool readCardText(const wxString& path, ShownText& shown, wxString& error);

// Where the text view scrolls to for a card whose first gap starts at
// gapStart: a little into the gap, kept within what a text position can be.
long clozeScrollTarget(std::int32_t gapStart);

} // namespace vokabrix::display
