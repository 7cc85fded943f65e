// "?": the user guide and the about box.

#include "app/HelpDocument.h"
#include "app/MainWindow.h"
#include "common/ProcessRunner.h"
#include "gui/Encoding.h"
#include "gui/Prompter.h"

namespace vokabrix::app {

void lern_hauptfenster::onHelp(wxCommandEvent&) {
    const wxString document = helpDocumentPath();
    gui::prompter().message("\"" + document + "\"", "Message", this);
    // The desktop's viewer for PDF files opens it; the program does not wait.
    ProcessOptions options;
    options.wait = false;
    processRunner().run({"xdg-open", gui::pathFromWx(document)}, options);
}

void lern_hauptfenster::onAbout(wxCommandEvent&) {
    gui::prompter().message(wxString::FromUTF8("Vokabrix " VOKABRIX_VERSION "\n\n"
                                               "Lernkartei: Karten anlegen, nach der Zeitmethode "
                                               "oder dem Paketsystem lernen und den Lernstand "
                                               "verfolgen."),
                            wxString::FromUTF8("Über Vokabrix"), this);
}

} // namespace vokabrix::app
