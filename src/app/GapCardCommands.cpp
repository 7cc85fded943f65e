/*
 * Carries the steps that cloze and dictation cards share: get a card file, write the text, append
 * the cards. The text has to be saved before the cards are added, because they refer to its path.
 */
#include "app/GapCardCommands.h"

#include "app/MainWindow.h"
#include "gui/Encoding.h"
#include "gui/Prompter.h"
#include "model/GapCards.h"

namespace vokabrix::app {

bool ensureCardFile(lern_hauptfenster& window) {
    if (window.currentPath().empty())
        window.newCardFile();
    // newCardFile may end without a card file, so the answer comes from the window's state, not
    // from having asked.
    return window.loaded();
}

bool saveGapText(const std::string& path, const wxString& text) {
    // Preset for an empty text, where writeCardText is not called: the message then names no
    // reason.
    WriteError error = WriteError::Failed;
    if (!text.empty() && writeCardText({}, path, gui::toCp1252(text), &error))
        return true;
    wxString message = "Fehler beim Speichern von " + gui::pathToWx(path);
    if (error != WriteError::Failed)
        message += "\n" + wxString::FromUTF8(writeErrorMessage(error, path));
    gui::prompter().error(message);
    return false;
}

void addCards(lern_hauptfenster& window, const std::vector<Karte>& cards) {
    for (const Karte& card : cards)
        window.kartei().addCard(card);
}

} // namespace vokabrix::app
