// "Diktat erstellen": one card per recorded sentence.

#include "app/MainWindow.h"

namespace vokabrix::app {

void lern_hauptfenster::onDictation(wxCommandEvent&) {}

} // namespace vokabrix::app
