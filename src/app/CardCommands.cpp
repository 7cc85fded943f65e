// "Karten" commands of the card entry dialog: entering new cards and editing
// the selected one.

#include "app/CardEditing.h"
#include "app/CardEntryDialog.h"
#include "app/MainWindow.h"
#include "editing/CardEntryIds.h"
#include "gui/Prompter.h"
#include "model/CardNumbers.h"

#include <wx/display.h>

namespace vokabrix::app {
namespace {

const char* const kLowScreenHint =
    "Die Bildschirmauflösung ist zu klein, um den Dialog vollständig darzustellen. Bitte "
    "beachte: Alt O für OK, Alt C für Cancel, Alt V für Vorschau Vorderseite, Alt R für "
    "Vorschau Rückseite, Alt > für nächste Karte.";

// Any other result, such as wxID_CANCEL, means the entry is dropped.
bool stores(int result) {
    return result == wxID_OK || result == editing::cardentry_ids::kNext;
}

} // namespace

void lern_hauptfenster::onEnterCards(wxCommandEvent&) {
    cardsChanged();
    if (screenTooLowForCardEntry(wxDisplay(0u).GetGeometry().height))
        gui::prompter().message(wxString::FromUTF8(kLowScreenHint), "Message", this);
    // A card needs an open card file, so one is made first; if the path is still empty or nothing
    // is loaded afterwards, the command ends before a dialog exists.
    if (currentPath_.empty()) {
        newCardFile();
        if (currentPath_.empty() || !loaded_)
            return;
    }
    editing::karteneingabe_neu2* dialog = createCardEntryDialog(this, kartei_);
    int result = wxID_CANCEL;
    do {
        // A number whose media files another card names is passed over.
        nextCardNumber_ = nextFreeCardNumber(kartei_, nextCardNumber_);
        dialog->setCardName(wxString::Format("%d", nextCardNumber_));
        result = dialog->ShowModal();
        if (stores(result)) {
            kartei_.addCard(dialog->makeCard());
            // Counts up only for a stored card, so a cancelled entry does not use up its number.
            ++nextCardNumber_;
            cardsChanged();
        }
        // One dialog serves all rounds, so it is cleared only after makeCard() has read it.
        dialog->clearForNextCard();
    } while (result == editing::cardentry_ids::kNext);
    refreshGrid();
    // The dialog is on the heap and is reused by the loop, so it is destroyed once, after the last
    // round.
    dialog->Destroy();
}

void lern_hauptfenster::onEditCard(wxCommandEvent&) {
    cardsChanged();
    const auto range = selectedRange();
    // Exactly one row must be selected: 3 to 3 goes on, 3 to 5 does nothing.
    if (!range || range->first != range->second)
        return;
    const auto card = kartei_.cardAt(range->first);
    if (!card)
        return;
    if (auto edited = editCardInDialog(this, kartei_, *card)) {
        kartei_.replaceCard(range->first, *edited);
        cardsChanged();
    }
    refreshGrid();
}

} // namespace vokabrix::app
