#include "app/GapCardCommands.h"

#include "app/MainWindow.h"
#include "gui/Encoding.h"
#include "gui/Prompter.h"

namespace vokabrix::app {

bool ensureCardFile(lern_hauptfenster& window) {
    if (window.currentPath().empty())
        window.newCardFile();
    return window.loaded();
}

void reportTextNotSaved(const std::string& path) {
    gui::prompter().error("Fehler beim Speichern von " + gui::pathToWx(path));
}

void addCards(lern_hauptfenster& window, const std::vector<Karte>& cards) {
    for (const Karte& card : cards)
        window.kartei().addCard(card);
}

} // namespace vokabrix::app
