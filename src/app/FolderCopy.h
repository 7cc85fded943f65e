#pragma once

// Copies a folder tree, as merging a card file needs it.

#include <filesystem>

namespace vokabrix::app {

// Copies every entry of from into to (created when missing): files replace
// files of the same name, folders are copied with their contents. The target
// itself is never copied into itself when it lies inside from, and links are
// copied as links, not followed, so the walk always ends and no file from
// outside from comes in. Failures of single entries are skipped. False when
// from is not a folder.
bool copyFolderTree(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace vokabrix::app
