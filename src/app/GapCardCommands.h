#pragma once

// What the cloze and dictation commands share: both make a card file first when
// none is named, and both add cards whose gaps hide parts of one text file.

#include "model/Karte.h"

#include <string>
#include <vector>

namespace vokabrix::app {

class lern_hauptfenster;

// Runs "Neu" when the window has no card file name; true when a card file is open.
bool ensureCardFile(lern_hauptfenster& window);

// Makes the folders of path (relative to the card file folder, e.g.
// "texte/5text1.txt") that are missing; a card file folder may lack them.
void makeFolderOf(const std::string& path);

// Logs "Fehler beim Speichern von " + path.
void reportTextNotSaved(const std::string& path);

// Appends the cards to the card file.
void addCards(lern_hauptfenster& window, const std::vector<Karte>& cards);

} // namespace vokabrix::app
