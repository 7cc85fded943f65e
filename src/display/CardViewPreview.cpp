/*
 * Shows one card side in a modal dialog, sized from that side's stored layout, and returns the
 * layout the panel has when the dialog closes.
 */
#include "display/CardViewPreview.h"

#include "display/karteanschauen_neu.h"
#include "display/karteanschauendialog.h"
#include "editing/CardEntryIds.h"

namespace vokabrix::display {

SeitenLayout CardViewPreview::show(wxWindow* parent, const Karte& card, int side,
                                   const wxString& folder) {
    auto* dialog = new karteanschauendialog(
        parent, editing::cardentry_ids::kPreviewDialog, "Karteanschauen Dialog", wxDefaultPosition,
        wxSize(400, 300), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dialog->SetMinSize(wxSize(10, 10));
    dialog->panel()->showCard(card, side, folder);
    // Side 0 is the front; every other value selects the back.
    const SeitenLayout& layout = side == 0 ? card.layoutVorne : card.layoutHinten;
    dialog->SetSize(windowExtent(layout.weite) + 18, windowExtent(layout.hoehe) + 70);
    dialog->ShowModal();
    // Copied out before Destroy(), since the panel goes away with its dialog.
    const SeitenLayout result = dialog->panel()->currentLayout();
    dialog->Destroy();
    return result;
}

} // namespace vokabrix::display
