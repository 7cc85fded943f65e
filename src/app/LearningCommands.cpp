// "Lernen": browsing and the two learning schedules, whose dialogs are added
// separately. Each is one handler here.

#include "app/MainWindow.h"

namespace vokabrix::app {

void lern_hauptfenster::onBrowse(wxCommandEvent&) {}

void lern_hauptfenster::onLearnBoxes(wxCommandEvent&) {}

void lern_hauptfenster::onLearnTime(wxCommandEvent&) {}

} // namespace vokabrix::app
