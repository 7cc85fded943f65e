#pragma once

// The card file as a LaTeX document for printing: every card a boxed figure
// with its front in the left column and its back in the right one. The text is
// Windows-1252 with CR LF line ends; the document refers to the cards' text
// files and pictures by their paths relative to the card file's folder, so it
// is typeset there. The paths are spelt so that TeX opens exactly the file
// (its UTF-8 name) and nothing else; a file outside the folder, missing, or
// with a name TeX cannot open is left out, a line saying so in its place.

#include <string>
#include <string_view>

namespace vokabrix {

struct Karte;
class Kartei;

// Writes the document to outPath. cardFolder is the card file's folder: the
// bounding-box files of the pictures are written there. False when the file
// could not be written (nothing is written then).
bool exportLatex(const Kartei& kartei, const std::string& outPath, const std::string& cardFolder);

// The whole document's text with "\n" line ends, for the base name of the output.
std::string latexDocument(const Kartei& kartei, std::string_view baseName,
                          const std::string& cardFolder);

// One card's environment. Writes the bounding-box file of every picture it
// includes into cardFolder (nothing when cardFolder is empty).
std::string cardLatex(const Karte& karte, const std::string& cardFolder);

// A heading or title as plain text that prints as it stands: LaTeX's special
// characters and the double quote (a shorthand under ngerman) escaped, line
// ends as blanks, bytes without a character left out.
std::string escapeLatexText(std::string_view text);

} // namespace vokabrix
