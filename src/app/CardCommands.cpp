// "Karten" commands whose dialogs are added separately: card entry, editing a
// card, cloze text and dictation. Each is one handler here.

#include "app/MainWindow.h"

namespace vokabrix::app {

void lern_hauptfenster::onEnterCards(wxCommandEvent&) {}

void lern_hauptfenster::onEditCard(wxCommandEvent&) {}

void lern_hauptfenster::onNewCloze(wxCommandEvent&) {}

void lern_hauptfenster::onDictation(wxCommandEvent&) {}

} // namespace vokabrix::app
