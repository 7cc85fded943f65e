#pragma once

// The tag text in which every record of a card file is stored:
//   <name>LF value LF</name>LF
// No escaping, no attributes, no root; records nest by concatenation.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vokabrix {

std::string writeTag(std::string_view name, std::string_view value);
std::string writeTagList(std::string_view name, const std::vector<std::string>& values);

// Appends the tag text to out (the fast form used by the writers). With an eol
// of CR LF every line end is written as CR LF, also those inside the value.
void appendTag(std::string& out, std::string_view name, std::string_view value,
               std::string_view eol = "\n");
void appendIntTag(std::string& out, std::string_view name, std::int64_t value,
                  std::string_view eol = "\n");
// Appends text with every LF turned into eol.
void appendText(std::string& out, std::string_view text, std::string_view eol);

// The value between the first opening tag at or after start and the first
// closing tag at or after start; empty when either is missing or the closing
// tag comes first.
std::string readTag(std::string_view name, std::string_view source, std::size_t start = 0);

// The values of all occurrences, in text order. An element ends at the first
// closing tag behind its opening tag; opening tags of the same name inside its
// value are part of the value. An element without any closing tag behind it
// (damaged text) ends where the next element of the same name opens, so it keeps
// its own text and does not swallow its neighbours; the last such element is
// empty.
std::vector<std::string> readTagList(std::string_view name, std::string_view source);

// Removes space, tab, LF, VT, FF and CR wherever they stand.
std::string stripWhitespace(std::string_view text);

// Reads a number from the start of the text after stripWhitespace: optional sign,
// digits (for doubles also a point and an exponent), up to the first character
// that does not fit. Text without a number gives 0; values beyond the type's range
// are clamped to it.
std::int32_t parseInt(std::string_view text);
std::int64_t parseInt64(std::string_view text);
double parseDouble(std::string_view text);

// True when parseInt would find at least one digit.
bool holdsNumber(std::string_view text);

std::string intToText(std::int64_t value);
// printf's %g with 6 significant digits, always with a point.
std::string doubleToText(double value);

} // namespace vokabrix
