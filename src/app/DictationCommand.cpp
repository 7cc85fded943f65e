// "Diktat erstellen": one card per recorded sentence.

#include "app/GapCardCommands.h"
#include "app/MainWindow.h"
#include "dictation/DiktatWizard.h"
#include "gui/Encoding.h"
#include "gui/Prompter.h"
#include "model/CardNumbers.h"
#include "model/GapCards.h"
#include "model/MediaPaths.h"

#include <wx/textctrl.h>

#include <filesystem>

namespace vokabrix::app {
namespace {

namespace fs = std::filesystem;

// The folders of path that do not exist yet, innermost first.
std::vector<fs::path> missingFolders(const fs::path& path) {
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path p = path; !p.empty() && !fs::exists(p, ec); p = p.parent_path())
        missing.push_back(p);
    return missing;
}

} // namespace

void lern_hauptfenster::onDictation(wxCommandEvent&) {
    if (!ensureCardFile(*this))
        return;
    cardsChanged();

    nextCardNumber_ = nextFreeCardNumber(kartei_, nextCardNumber_);
    const std::string folder = dictationFolder(std::to_string(nextCardNumber_));
    // A card file folder may lack "klaenge" as well.
    const std::vector<fs::path> made = missingFolders(folder);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        gui::prompter().error("Der Ordner " + gui::pathToWx(folder) +
                              " konnte nicht angelegt werden.");
        return;
    }

    auto* wizard = new dictation::DiktatWizard(this);
    wizard->page3()->setSoundFolder(folder);
    if (wizard->run()) {
        const std::string path = gapTextPath(nextCardNumber_);
        const wxString text = wizard->page2()->boundaryText()->GetValue();
        makeFolderOf(path);
        if (writeCardText(path, gui::toCp1252(text))) {
            const dictation::DiktatWizardPage3& page3 = *wizard->page3();
            addCards(*this, dictationCards(path, dictation::sentenceGaps(page3.boundaries()),
                                           page3.recordedFiles(), nextCardNumber_));
            cardsChanged();
        } else {
            reportTextNotSaved(path);
        }
    } else {
        // Nothing was recorded: no empty folder made here is left behind.
        for (const fs::path& folderMade : made)
            if (fs::is_empty(folderMade, ec))
                fs::remove(folderMade, ec);
    }
    refreshGrid();
    wizard->Destroy();
}

} // namespace vokabrix::app
