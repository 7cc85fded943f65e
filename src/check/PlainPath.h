#pragma once

// The plain form of a stored media path: the form the card file writes for
// new media ("bitmaps/7bild1.png", below a merge prefix "Übungen/bitmaps/..."),
// to which other spellings of the same file are rewritten.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace vokabrix::check {

// The stored path (Windows-1252) as a path below the card file folder with
// "/" between its parts and no empty, "." or ".." parts. folders are the
// absolute paths that name the card file folder (as given and as resolved, as
// the file system spells them): an absolute path is plain when it lies below
// one of them, and ".." parts are taken back lexically. Nothing when the path
// leaves the folder, names the folder itself, holds a NUL byte or cannot be
// stored in Windows-1252 again.
std::optional<std::string> plainMediaPath(std::string_view stored,
                                          std::initializer_list<std::string_view> folders);

// An absolute path without empty, "." or ".." parts (".." at the top stays at
// the top), as the file system spells it.
std::string lexicallyNormal(std::string_view absolute);

} // namespace vokabrix::check
