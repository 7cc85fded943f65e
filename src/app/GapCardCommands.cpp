#include "app/GapCardCommands.h"

#include "app/MainWindow.h"
#include "gui/Encoding.h"
#include "gui/Prompter.h"

#include <filesystem>

namespace vokabrix::app {

bool ensureCardFile(lern_hauptfenster& window) {
    if (window.currentPath().empty())
        window.newCardFile();
    return window.loaded();
}

void makeFolderOf(const std::string& path) {
    // A failure shows when the file is written.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
}

void reportTextNotSaved(const std::string& path) {
    gui::prompter().error("Fehler beim Speichern von " + gui::pathToWx(path));
}

void addCards(lern_hauptfenster& window, const std::vector<Karte>& cards) {
    for (const Karte& card : cards)
        window.kartei().addCard(card);
}

} // namespace vokabrix::app
