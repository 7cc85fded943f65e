#pragma once

// The files of a card file folder that the check looks at, listed without
// following a symbolic link: nothing outside the folder is listed or opened.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vokabrix::check {

enum class FileRole {
    Media,              // below a media folder: a card may name it
    Unused,             // ... and no card does
    CancelledDictation, // ... a recording of a dictation that made no card
    LatexOutput,        // "default.aux", "default.log", "default.pdf", "temp.png", "temp.tex"
    KilledSave,         // a temporary file that a killed save left
    KeptAsideRecovery,  // a recovery copy kept aside ("….wiederherstellung.JJJJMMTT-hhmmss")
    Backup,             // the card file's ".bak" copy
    Recovery,           // the recovery copy of unsaved changes
};

struct FolderFile {
    std::string path; // below the card file folder, as the file system spells it
    std::uint64_t size = 0;
    FileRole role = FileRole::Media;
};

// The folder that moved files go to starts with this.
inline constexpr std::string_view kUnusedFolderPrefix = "unbenutzt-";

// Lists, below folder (the card file folder, opened as given):
// - every entry but a folder below "bitmaps", "metafiles", "texte" and
//   "klaenge", of the folder itself and of every card file folder merged into
//   it (a sub-folder holding "bitmaps", at any depth), as Media, or as
//   KilledSave when it is such a temporary file;
// - beside those media folders, LaTeX outputs and temporary files of killed saves;
// - beside the card file cardFileName (a name, no folder): its ".bak" copy, its
//   recovery copy and the recovery copies kept aside.
// The card file itself, its lock file and every other file are not listed;
// folders named "unbenutzt-…" are passed over. Sorted by path.
std::vector<FolderFile> scanCardFolder(const std::string& folder, std::string_view cardFileName);

} // namespace vokabrix::check
