#pragma once

// The model keeps Windows-1252 bytes; the windows show wxString.

#include <wx/string.h>

#include <string>
#include <string_view>

namespace vokabrix::gui {

wxString fromCp1252(std::string_view bytes);

// How much of one value of a card (a table line, heading, name) the windows
// show: a card file may hold a line of a gigabyte, and every window measures
// what it shows.
inline constexpr std::size_t kShownCharacters = 1000;

// The value for showing: at most kShownCharacters characters, a longer value
// cut and ending in "…". Only the shown part is converted.
wxString shownFromCp1252(std::string_view bytes);
// True when shownFromCp1252 cuts the value.
inline bool isShortened(std::string_view bytes) {
    return bytes.size() > kShownCharacters;
}
// The same for text that is already a wxString (paths in messages).
wxString shown(const wxString& text);

// What an edited field stores: the original value while the field still
// shows it as shownFromCp1252 made it (a cut value is not cut down by storing
// it again), else the field's text.
std::string storedFromShown(const wxString& now, std::string_view original);

// Converts to Windows-1252. Characters it cannot hold become '?' and are listed
// in unrepresentable (each once, in order of appearance) when it is given.
std::string toCp1252(const wxString& text, wxString* unrepresentable = nullptr);

// Text from a file the user chose: UTF-16 with a byte-order mark (little or
// big endian), UTF-8 (with or without BOM) or Windows-1252.
wxString decodeTextFile(std::string_view bytes);

// A file system path for wx (paths are bytes on Linux, usually UTF-8).
wxString pathToWx(const std::string& path);
std::string pathFromWx(const wxString& path);

} // namespace vokabrix::gui
