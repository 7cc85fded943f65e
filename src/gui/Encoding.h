#pragma once

// The model keeps Windows-1252 bytes; the windows show wxString.

#include <wx/string.h>

#include <string>
#include <string_view>

namespace vokabrix::gui {

wxString fromCp1252(std::string_view bytes);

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
