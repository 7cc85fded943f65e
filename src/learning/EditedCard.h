#pragma once

#include "model/Karte.h"

namespace vokabrix {

// The card entry dialog fills only what it shows. An edited card keeps what the
// dialog does not show from the card it replaces: the time-method history, the
// cloze gaps, the typed-answer flag, the card type and the box-system counters
// (the number is kept by Kartei::replaceCard).
Karte withUnshownFields(const Karte& original, Karte edited);

} // namespace vokabrix
