#pragma once

#include "common/MediaFile.h"

#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace vokabrix {

// Writes a file so that the previous version survives any failure: the bytes go
// to a temporary file beside the target, every write is checked, the data is
// flushed (and synced unless told otherwise) and only then renamed over the
// target; with sync the folder is synced after the rename too, so the new name
// is on disk when the call returns. The temporary file, the rename and the sync
// all happen in the one folder opened at the start.
//
// - Nothing but a regular file is replaced: a symbolic link is not followed
//   (the file it names stays as it is), and a link, folder, FIFO or device at
//   the path is refused: WriteError::NotAFile. The folders of path are taken as
//   given; see common/SafeOpen.h for folders below one the user chose.
// - A file the user cannot write (no write permission, or no write bit at all,
//   which also holds for root) is refused: WriteError::ReadOnly.
// - The new file keeps the old file's permission bits, owner and group (as far
//   as the process may set them); a new file gets 0666 less the umask.
// - A file with more than one hard link keeps its links: the new bytes are first
//   written and synced to the temporary file (so a full disk is found before the
//   file is touched), then written over the file's own content, which is then
//   truncated and synced. That step is not atomic: a crash inside it leaves a
//   mix, with the complete new version in the temporary file beside it. When the
//   write in place fails, the temporary file is renamed over the target instead
//   (that one path gives up the link to keep the data).
// - With removeLeftovers, temporary files of the same target that a killed
//   writer left behind are removed after a successful write: only names of
//   exactly the temporary file pattern, regular files of this user, whose
//   process no longer runs. That needs a look at the whole folder, so it is
//   asked for once per card file save, not for every media file.
struct AtomicWriteOptions {
    bool sync = true;
    bool removeLeftovers = false;
};

enum class WriteError { None, ReadOnly, NotAFile, LinkOnTheWay, Failed };

bool writeFileAtomically(const std::string& path, std::string_view bytes,
                         AtomicWriteOptions options = {}, WriteError* error = nullptr);

// The same for a file made piece by piece: produce hands each piece to the sink
// (which returns false when writing failed) and returns false to give up.
using AtomicSink = std::function<bool(std::string_view piece)>;
bool writeFileAtomically(const std::string& path,
                         const std::function<bool(const AtomicSink& sink)>& produce,
                         AtomicWriteOptions options = {}, WriteError* error = nullptr);

// The same for relative ("/" between parts), a file below root, a folder the
// user chose (a card file folder): the folders on the way are opened part by
// part without following a symbolic link (common/SafeOpen.h) and made when
// missing. A link or anything but a folder on the way is refused, with nothing
// written: WriteError::LinkOnTheWay.
//
//     writeFileBelow(cardFolder, "texte/5text1.txt", bytes, {}, &error);
bool writeFileBelow(const std::string& root, std::string_view relative, std::string_view bytes,
                    AtomicWriteOptions options = {}, WriteError* error = nullptr);
bool writeFileBelow(const std::string& root, std::string_view relative,
                    const std::function<bool(const AtomicSink& sink)>& produce,
                    AtomicWriteOptions options = {}, WriteError* error = nullptr);

// Copies the regular file from, read through the gate of common/MediaFile.h as
// a file of kind, to path as above, piece by piece.
bool copyFileAtomically(const std::string& from, const std::string& path, FileKind kind,
                        AtomicWriteOptions options = {}, WriteError* error = nullptr);

// True when name in the open folder is a temporary file that a killed writer
// left behind, by the rules of removeLeftovers above; of target only, or of
// any file when target is empty.
bool isKilledWriteLeftover(int folder, const std::string& name, std::string_view target = {});

// Removes what killed writers left in the folder below (opened without
// following a link, see common/SafeOpen.h) in folder, for files of any name,
// by the rules of removeLeftovers above.
void removeWriteLeftovers(const std::string& folder, std::string_view below = {});

// The German message for a failed write of path, e.g.
// "Die Datei \"a.lrn\" ist schreibgeschützt." (UTF-8).
std::string writeErrorMessage(WriteError error, const std::string& path);

// Reads a whole regular file. Returns false (leaving out untouched) when it cannot
// be read; a FIFO or device is refused without blocking. Files named from outside
// the program are read through common/MediaFile.h instead, which limits the size.
bool readWholeFile(const std::string& path, std::string& out);

// Writes all of bytes to an open descriptor, at offset when one is given and
// else at its position, going on after interruptions. False on a write error.
bool writeAll(int fd, std::string_view bytes, off_t offset = -1);

} // namespace vokabrix
