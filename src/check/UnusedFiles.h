#pragma once

// "Unbenutzte Dateien verschieben": the unused files and leftovers of a check
// go into a dated folder of the card file folder, each below the path it had,
// so that moving it back by hand undoes the move. Nothing is deleted, nothing
// is written over and no symbolic link is followed.

#include "check/CardFileCheck.h"

#include <ctime>
#include <string>
#include <vector>

namespace vokabrix::check {

struct MoveOutcome {
    std::string folder; // the folder below the card file folder, e.g. "unbenutzt-2025-03-01"
    std::size_t moved = 0;
    std::uint64_t bytes = 0;
    std::vector<std::string> failed; // German lines (UTF-8), one per file left in place
};

// "unbenutzt-JJJJ-MM-TT" of the local date of when.
std::string unusedFolderName(std::time_t when);

// Moves report.unused into a new folder: unusedFolderName(when), or with
// "-2", "-3" ... when that exists. A file that is gone or is no longer what
// the check found (another kind of entry) stays out of it. The folder is not
// left behind empty.
MoveOutcome moveUnusedFiles(const CheckReport& report, std::time_t when);

// "12 Dateien (3,4 MB) wurden nach „unbenutzt-2025-03-01“ verschoben." and a
// line for each file left in place.
std::string moveOutcomeText(const MoveOutcome& outcome);

} // namespace vokabrix::check
