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

// Recordings that were made; a sentence skipped or left out keeps an empty entry.
std::vector<std::string> recordedFiles(const std::vector<std::string>& soundFiles) {
    std::vector<std::string> out;
    for (const std::string& file : soundFiles) {
        std::error_code ec;
        out.push_back(fs::is_regular_file(file, ec) ? file : std::string());
    }
    return out;
}

} // namespace

void lern_hauptfenster::onDictation(wxCommandEvent&) {
    if (!ensureCardFile(*this))
        return;
    cardsChanged();

    nextCardNumber_ = nextFreeCardNumber(kartei_, nextCardNumber_);
    const std::string folder = dictationFolder(std::to_string(nextCardNumber_));
    std::error_code ec;
    const bool madeFolder = fs::create_directory(folder, ec);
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
        if (writeCardText(path, gui::toCp1252(text))) {
            const dictation::DiktatWizardPage3& page3 = *wizard->page3();
            addCards(*this, dictationCards(path, dictation::sentenceGaps(page3.boundaries()),
                                           recordedFiles(page3.soundFiles()), nextCardNumber_));
            cardsChanged();
        } else {
            reportTextNotSaved(path);
        }
    } else if (madeFolder && fs::is_empty(folder, ec)) {
        // Nothing was recorded: no empty folder is left behind.
        fs::remove(folder, ec);
    }
    refreshGrid();
    wizard->Destroy();
}

} // namespace vokabrix::app
