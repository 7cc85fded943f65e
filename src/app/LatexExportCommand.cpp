// "Als Latex speichern": the card file as a LaTeX document.

#include "app/MainWindow.h"
#include "export/LatexExport.h"
#include "gui/Encoding.h"
#include "gui/Prompter.h"
#include "gui/WaitKeepingWindowsAlive.h"
#include "model/Messages.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

namespace vokabrix::app {

void lern_hauptfenster::onLatexSave(wxCommandEvent&) {
    const wxFileName cardFile(currentPath_);
    wxString path = gui::prompter().fileSelector(L"Wählen Sie einen Dateinamen zum Speichern:",
                                                 cardFile.GetPath(), cardFile.GetName() + ".tex",
                                                 "*.tex", wxFD_SAVE, nullptr);
    if (path.empty())
        return;
    if (!wxFileName(path).HasExt())
        path += ".tex";
    // The pictures' bounding boxes are written beside them, which takes a
    // while for large card files: on a worker, the windows stay alive.
    bool written = false;
    gui::waitKeepingWindowsAlive([&] {
        written = exportLatex(kartei_, gui::pathFromWx(path), gui::pathFromWx(cardFile.GetPath()));
    });
    if (!written)
        gui::prompter().error(messages::kSaveFailed);
}

} // namespace vokabrix::app
