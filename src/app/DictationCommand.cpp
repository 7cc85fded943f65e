// "Diktat erstellen": one card per recorded sentence.

#include "app/GapCardCommands.h"
#include "app/MainWindow.h"
#include "common/AtomicFile.h"
#include "common/SafeOpen.h"
#include "dictation/DiktatWizard.h"
#include "gui/Encoding.h"
#include "gui/Prompter.h"
#include "model/CardNumbers.h"
#include "model/GapCards.h"
#include "model/MediaPaths.h"

#include <wx/textctrl.h>

#include <cerrno>
#include <filesystem>

namespace vokabrix::app {
namespace fs = std::filesystem;

void lern_hauptfenster::onDictation(wxCommandEvent&) {
    if (!ensureCardFile(*this))
        return;
    cardsChanged();

    nextCardNumber_ = nextFreeCardNumber(kartei_, nextCardNumber_);
    const std::string folder = dictationFolder(std::to_string(nextCardNumber_));
    // A card file folder may lack "klaenge" as well. The recordings go where
    // this folder really is: a symbolic link on the way is not gone through.
    std::vector<std::string> made;
    if (!openFolderBelow({}, folder, FolderCreation::Make, &made)) {
        wxString message = "Der Ordner " + gui::pathToWx(folder) + " konnte nicht angelegt werden.";
        if (errno == ENOTDIR || errno == ELOOP)
            message +=
                "\n" + wxString::FromUTF8(writeErrorMessage(WriteError::LinkOnTheWay, folder));
        gui::prompter().error(message);
        return;
    }

    auto* wizard = new dictation::DiktatWizard(this);
    wizard->page3()->setSoundFolder(folder);
    if (wizard->run()) {
        const std::string path = gapTextPath(nextCardNumber_);
        const wxString text = wizard->page2()->boundaryText()->GetValue();
        if (saveGapText(path, text)) {
            const dictation::DiktatWizardPage3& page3 = *wizard->page3();
            addCards(*this, dictationCards(path, dictation::sentenceGaps(page3.boundaries()),
                                           page3.recordedFiles(), nextCardNumber_));
            cardsChanged();
        }
    } else {
        // Nothing was recorded: no empty folder made here is left behind.
        std::error_code ec;
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (fs::is_empty(*it, ec))
                fs::remove(*it, ec);
    }
    refreshGrid();
    wizard->Destroy();
}

} // namespace vokabrix::app
