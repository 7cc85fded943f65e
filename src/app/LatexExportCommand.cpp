// "Als Latex speichern": the card file as a LaTeX document.

#include "app/MainWindow.h"

namespace vokabrix::app {

void lern_hauptfenster::onLatexSave(wxCommandEvent&) {}

} // namespace vokabrix::app
