#pragma once

#include <string>

namespace vokabrix {

// Copies the card file from (a regular file, read as FilePieces reads it) to
// the path to through the atomic writer (common/AtomicFile.h): a temporary file
// beside to, synced and renamed, so a crash leaves the old copy or the whole
// new one. Memory stays small for any size. False on any failure; to is then
// as it was.
bool copyFileAtomically(const std::string& from, const std::string& to);

} // namespace vokabrix
