#pragma once

// Whether a media file is what its card takes it for. The file is opened
// through the gate of common/MediaFile.h (a folder, FIFO, device or socket is
// never opened, nothing larger than the kind's limit is read) and only as much
// is read as the kind needs: the ends of a picture, the frame headers of a
// sound, a text piece by piece; a metafile is read whole to walk its records.

#include "model/MediaPaths.h"

#include <string>

namespace vokabrix::check {

// "" when the file at path is a whole file of the medium, else a short German
// sentence (UTF-8) saying what is wrong, e.g. "Die Datei fehlt.".
//   picture: PNG, JPEG, GIF, BMP or XPM, not cut short and within the pixel
//            limits of the card view; named by one of these formats, it
//            must be that format
//   metafile: an enhanced metafile whose records lie inside the file
//   text: UTF-8, Windows-1252 or UTF-16 with a byte-order mark, no NUL bytes
//   sound: MP3 whose frames follow one another to the end
std::string mediaFault(const std::string& path, Medium medium);

} // namespace vokabrix::check
