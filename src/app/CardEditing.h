#pragma once

#include "model/Karte.h"

#include <optional>

class wxWindow;

namespace vokabrix {
class Kartei;
}

namespace vokabrix::app {

// Shows the card entry dialog for one card of `kartei` and returns the card as
// the user left it, with the fields the dialog does not show kept from `card`,
// or nothing when the user cancelled. Media files the dialog writes land in the
// card file's folder. The caller stores the result and sets the modified mark.
std::optional<Karte> editCardInDialog(wxWindow* parent, Kartei& kartei, const Karte& card);

} // namespace vokabrix::app
