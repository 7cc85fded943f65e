#pragma once

// What the cloze and dictation commands share: both make a card file first when
// none is named, and both add cards whose gaps hide parts of one text file.

#include "model/Karte.h"

#include <wx/string.h>

#include <string>
#include <vector>

namespace vokabrix::app {

class lern_hauptfenster;

// Runs "Neu" when the window has no card file name; true when a card file is open.
bool ensureCardFile(lern_hauptfenster& window);

// Writes text, as the window shows it, to path (relative to the card file
// folder, e.g. "texte/5text1.txt"), making the folders that are missing; a card
// file folder may lack them. A symbolic link on the way is not gone through.
// An empty text is not written. False after logging "Fehler beim Speichern von "
// + path, with the reason when one is known.
bool saveGapText(const std::string& path, const wxString& text);

// Appends the cards to the card file.
void addCards(lern_hauptfenster& window, const std::vector<Karte>& cards);

} // namespace vokabrix::app
