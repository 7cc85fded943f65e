// "Neuer Lückentext": cards with gaps from one text.

#include "app/MainWindow.h"

namespace vokabrix::app {

void lern_hauptfenster::onNewCloze(wxCommandEvent&) {}

} // namespace vokabrix::app
