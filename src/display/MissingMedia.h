#pragma once

// Media files that a card names but that are missing: a grey placeholder that
// names the path, and one message per file, not one per showing.

#include <wx/bitmap.h>
#include <wx/string.h>

namespace vokabrix::display {

// "Die Datei "path" fehlt." (or the message given) through the error log, the
// first time for this path only (the path as the card view resolved it, within
// the card file's folder, so the same name in another card file is reported
// again).
void reportMissing(const wxString& path, const wxString& message = {});

// A grey picture with the missing file's path.
wxBitmap missingPlaceholder(const wxString& path);

// The text the placeholders show.
wxString missingText(const wxString& path);

} // namespace vokabrix::display
