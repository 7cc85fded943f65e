#pragma once

// Windows-1252 <-> UTF-8 without a toolkit, for messages and the command line.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vokabrix {

// The character of one byte, and the byte of one character (none when the code
// page cannot hold it).
char32_t cp1252Char(unsigned char byte);
std::optional<char> cp1252Byte(char32_t c);

// Decodes one UTF-8 character at text[i]: its length, or 0 when malformed
// (bad bytes, overlong forms, surrogates, beyond U+10FFFF).
std::size_t decodeUtf8(std::string_view text, std::size_t i, char32_t& c);
// Appends the UTF-8 form of a character (up to U+10FFFF).
void appendUtf8(std::string& out, char32_t c);

// True when the text is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

// Every byte maps to one character; the five bytes the code page leaves free map
// to the control characters of the same value.
std::string cp1252ToUtf8(std::string_view bytes);

// Nothing when the text is not valid UTF-8 or holds a character that Windows-1252
// cannot hold.
std::optional<std::string> utf8ToCp1252(std::string_view text);

// The same for text that must be stored anyway: a character Windows-1252
// cannot hold becomes '?' and is handed to unstorable, each time it occurs; a
// malformed byte counts as U+FFFD.
std::string utf8ToCp1252Replacing(std::string_view text,
                                  const std::function<void(char32_t)>& unstorable = {});

// Text as the card files' texts store it: every line end (LF, CR LF or a lone
// CR) becomes CR LF.
std::string toCrLf(std::string_view text);

} // namespace vokabrix
