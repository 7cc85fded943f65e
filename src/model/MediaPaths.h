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

// A media path as stored in a card, turned into a path below folder. Backslashes
// of card files from the old platform become "/". Empty when the path is empty.
// To read the file, use readMediaFile / MediaFile in common/MediaFile.h.
std::string resolveMediaPath(std::string_view folder, std::string_view stored);

// Stored path with backslashes turned into "/".
std::string normalizeMediaPath(std::string_view stored);

// True when the path stays inside the folder it is relative to: not absolute,
// and no ".." component.
bool isContainedRelativePath(std::string_view path);

// A folder name without separators, "." or ".." (for merge prefixes).
bool isPlainFolderName(std::string_view name);

} // namespace vokabrix
