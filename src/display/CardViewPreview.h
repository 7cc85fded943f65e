#pragma once

// The card entry's preview: a card view dialog showing one side of the card.

#include "editing/CardPreview.h"

namespace vokabrix::display {

class CardViewPreview : public editing::CardPreview {
public:
    SeitenLayout show(wxWindow* parent, const Karte& card, int side,
                      const wxString& folder) override;
};

} // namespace vokabrix::display
