#pragma once

#include <string>
#include <string_view>

namespace vokabrix {

enum class Medium { Picture, Metafile, Text, Sound };
enum class Side { Front = 0, Back = 1 };

// Sub-folders of a card file folder, in the order they are created.
inline constexpr std::string_view kMediaFolders[] = {"bitmaps", "metafiles", "texte", "klaenge"};

// The path of a new media file for a card named cardName, e.g. "bitmaps/7bild1.png".
std::string mediaPath(std::string_view cardName, Medium medium, Side side);

// The folder of a dictation's recorded sentences, e.g. "klaenge/diktat7".
std::string dictationFolder(std::string_view cardName);

// A media path as a card stores it, and the file it names.
struct MediaFilePath {
    // The path below the card file folder as the file system spells it: UTF-8
    // and "/" between folders, e.g. "Übungen/bitmaps/7bild1.png".
    std::string relative;
    // The file to read or write: folder + "/" + relative (relative alone when
    // folder is empty). Empty when the card names nothing or when refused.
    std::string path;
    // Why the path is not used, a German sentence (UTF-8) naming it: it is
    // absolute, has a ".." part, or leads out of the folder through a
    // symbolic link. Empty when the path may be used.
    std::string refusal;
    bool refused() const { return !refusal.empty(); }
};

// The one way from a stored media path to a file: the stored bytes
// (Windows-1252, "/" or "\\" between folders, maybe behind a merge prefix)
// become the file system's UTF-8 name below folder, the card file folder
// (empty for the working directory). Reads and writes stay inside that folder:
// a path that leaves it, also through a symbolic link on the way, is refused.
// Files that do not exist yet are checked by the folders they would go in.
// Read the file through common/MediaFile.h:
//
//     const MediaFilePath media = resolveMediaPath(folder, card.textVorne);
//     if (media.refused()) show(media.refusal);
//     else if (!readMediaFile(media.path, FileKind::Text, bytes, &error)) show(error);
MediaFilePath resolveMediaPath(std::string_view folder, std::string_view stored);

// Stored path with backslashes turned into "/".
std::string normalizeMediaPath(std::string_view stored);

// True when the path stays inside the folder it is relative to: not absolute,
// and no ".." component.
bool isContainedRelativePath(std::string_view path);

// A folder name without separators, "." or ".." (for merge prefixes).
bool isPlainFolderName(std::string_view name);

} // namespace vokabrix
