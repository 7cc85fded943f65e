// "Neuer Lückentext": cards with gaps from one text.

#include "app/GapCardCommands.h"
#include "app/MainWindow.h"
#include "editing/EingabeLueckentext.h"
#include "editing/textloader.h"
#include "gui/Encoding.h"
#include "model/CardNumbers.h"
#include "model/GapCards.h"

#include <wx/textctrl.h>

namespace vokabrix::app {

// Saves the text first and adds the cards after it, because they refer to the file by its path.
// When the text cannot be saved, no cards are added.
void lern_hauptfenster::onNewCloze(wxCommandEvent&) {
    if (!ensureCardFile(*this))
        return;
    cardsChanged();
    editing::EingabeLueckentext dialog(this);
    if (dialog.ShowModal() == wxID_OK) {
        // One number serves both the file name and the cards, so it is settled before either is
        // made and must not change between them.
        nextCardNumber_ = nextFreeCardNumber(kartei_, nextCardNumber_);
        const std::string path = gapTextPath(nextCardNumber_);
        if (saveGapText(path, dialog.textPanel()->text())) {
            const std::string heading = gui::toCp1252(dialog.headingText()->GetValue());
            addCards(*this, clozeCards(path, heading, dialog.gaps(), nextCardNumber_));
            cardsChanged();
        }
    }
    refreshGrid();
}

} // namespace vokabrix::app
