// "Ende" and closing the window.

#include "app/FileCommandTexts.h"
#include "app/MainWindow.h"
#include "app/SettingsFile.h"
#include "app/WindowPlacement.h"
#include "gui/Prompter.h"

namespace vokabrix::app {

bool lern_hauptfenster::confirmExit() {
    // Written first, and also when the user then stays.
    recentFiles_.write(settingsFilePath());
    if (const auto placement = placementOf(*this))
        writeWindowPlacement(windowPlacementFilePath(), *placement);
    if (!modified_.isSet())
        return true;
    const int answer =
        gui::prompter().question(texts::kSaveBeforeExit, "Frage:", wxYES_NO | wxCANCEL, this);
    if (answer == wxCANCEL)
        return false;
    // A failed save leaves the window open, so the changes are not lost.
    if (answer == wxYES && !saveCardFile() && !currentPath_.empty())
        return false;
    if (answer != wxYES)
        discardRecoveryCopy();
    return true;
}

void lern_hauptfenster::onExit(wxCommandEvent&) {
    Close();
}

void lern_hauptfenster::onClose(wxCloseEvent& event) {
    if (!confirmExit() && event.CanVeto()) {
        event.Veto();
        return;
    }
    timer_.Stop();
    Destroy();
}

} // namespace vokabrix::app
