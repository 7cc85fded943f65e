#pragma once

// Reading a text file the user chose for a card side.

#include <cstddef>
#include <string>
#include <string_view>

namespace vokabrix::editing {

// Texts larger than this are refused: they are no card side.
inline constexpr std::size_t kMaxTextFileSize = 16 * 1024 * 1024;

// Reads a regular file of at most kMaxTextFileSize bytes. False for anything
// else (missing, a folder, a FIFO, a device, unreadable, too large).
bool readTextFile(const std::string& path, std::string& out);

} // namespace vokabrix::editing
