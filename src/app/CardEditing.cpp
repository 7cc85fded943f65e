/*
 * Fills a new dialog from the card, shows it modally and merges makeCard() with the original
 * through withUnshownFields. The result is taken before the dialog is cleared and destroyed; a
 * cancel leaves the optional empty.
 */
#include "app/CardEditing.h"

#include "app/CardEntryDialog.h"
#include "editing/CardEntryIds.h"
#include "learning/EditedCard.h"

namespace vokabrix::app {

std::optional<Karte> editCardInDialog(wxWindow* parent, Kartei& kartei, const Karte& card) {
    editing::karteneingabe_neu2* dialog = createCardEntryDialog(parent, kartei);
    dialog->fillFromCard(card);
    const int result = dialog->ShowModal();
    std::optional<Karte> edited;
    // "&>>>" stores like "&OK" here: there is no next card to edit.
    if (result == wxID_OK || result == editing::cardentry_ids::kNext)
        edited = withUnshownFields(card, dialog->makeCard());
    dialog->clearForNextCard();
    dialog->Destroy();
    return edited;
}

} // namespace vokabrix::app
