#pragma once

// Finding the card file in an unpacked archive.

#include <optional>
#include <string>

namespace vokabrix {

// The first entry at the top level of folder whose name ends in ".lrn" (any
// case; files, folders and hidden entries count), by name order so that the
// choice does not depend on the file system. Its path, or nothing.
std::optional<std::string> findTopLevelCardFile(const std::string& folder);

// True when folder holds a file (hidden files count; sub-folders do not).
bool folderHoldsFiles(const std::string& folder);

} // namespace vokabrix
