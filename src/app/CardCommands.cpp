// "Karten" commands of the card entry dialog: entering new cards and editing
// the selected one.

#include "app/MainWindow.h"

namespace vokabrix::app {

void lern_hauptfenster::onEnterCards(wxCommandEvent&) {}

void lern_hauptfenster::onEditCard(wxCommandEvent&) {}

} // namespace vokabrix::app
