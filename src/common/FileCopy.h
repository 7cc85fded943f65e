#pragma once

#include <string>

namespace vokabrix {

// Copies the regular file from to the path to through the atomic writer
// (common/AtomicFile.h): a temporary file beside to, synced and renamed, so a
// crash leaves the old copy or the whole new one. Reads in pieces, so memory
// stays small for any size. False on any failure; to is then as it was.
bool copyFileAtomically(const std::string& from, const std::string& to);

} // namespace vokabrix
