#pragma once

// How the card entry shows a card as it will be learnt. The card view lives in
// a layer above this one, which puts its dialog in here.

#include "model/Karte.h"

#include <wx/string.h>

class wxWindow;

namespace vokabrix::editing {

class CardPreview {
public:
    virtual ~CardPreview() = default;
    // Shows side 0 (front) or 1 (back) of card modally, sized from that side's
    // layout; media paths are relative to folder. Returns the layout the user
    // left when the preview closed.
    virtual SeitenLayout show(wxWindow* parent, const Karte& card, int side,
                              const wxString& folder) = 0;
};

} // namespace vokabrix::editing
