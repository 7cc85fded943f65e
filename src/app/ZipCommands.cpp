// Zip commands of the "Datei" menu: open, merge and save a packed card file.
// Each is one handler here.

#include "app/MainWindow.h"

namespace vokabrix::app {

void lern_hauptfenster::onZipOpen(wxCommandEvent&) {}

void lern_hauptfenster::onZipMerge(wxCommandEvent&) {}

void lern_hauptfenster::onZipSave(wxCommandEvent&) {}

} // namespace vokabrix::app
