// "?": the user guide and the about box.

#include "app/HelpDocument.h"
#include "app/MainWindow.h"
#include "common/ProcessRunner.h"
#include "gui/Encoding.h"
#include "gui/Prompter.h"

#include <chrono>
#include <string>

namespace vokabrix::app {

namespace {

// Whether the desktop names a program for PDF files.
bool pdfViewerKnown() {
    // The output is captured because the answer is read from it, and the timeout ends the wait for
    // the query after five seconds.
    ProcessOptions options;
    options.captureOutput = true;
    options.timeout = std::chrono::seconds(5);
    const ProcessResult result =
        processRunner().run({"xdg-mime", "query", "default", "application/pdf"}, options);
    // A successful exit alone is not enough: blank output also counts as no viewer. "\n" gives
    // false, "viewer.desktop\n" gives true.
    return result.succeeded() && result.output.find_first_not_of(" \t\r\n") != std::string::npos;
}

} // namespace

void lern_hauptfenster::onHelp(wxCommandEvent&) {
    const wxString document = helpDocumentPath();
    // Without a viewer the path is still shown, so that the user can find the guide by hand, and
    // nothing is started.
    if (!pdfViewerKnown()) {
        gui::prompter().message(
            wxString::FromUTF8("Es ist kein Programm zum Anzeigen von PDF-Dateien "
                               "eingerichtet.\n\nDie Anleitung liegt hier:\n") +
                document,
            "Hilfe", this);
        return;
    }
    gui::prompter().message("\"" + document + "\"", "Message", this);
    // The desktop's viewer for PDF files opens it; the program does not wait.
    ProcessOptions options;
    options.wait = false;
    processRunner().run({"xdg-open", gui::pathFromWx(document)}, options);
}

void lern_hauptfenster::onAbout(wxCommandEvent&) {
    // The version macro must be a string literal, because the compiler joins it with its
    // neighbours into one text. FromUTF8 keeps the umlauts right whatever the locale.
    gui::prompter().message(wxString::FromUTF8("Vokabrix " VOKABRIX_VERSION "\n\n"
                                               "Lernkartei: Karten anlegen, nach der Zeitmethode "
                                               "oder dem Paketsystem lernen und den Lernstand "
                                               "verfolgen."),
                            wxString::FromUTF8("Über Vokabrix"), this);
}

} // namespace vokabrix::app
