#include "app/CardEditing.h"

namespace vokabrix::app {

std::optional<Karte> editCardInDialog(wxWindow*, Kartei&, const Karte&) { return std::nullopt; }

} // namespace vokabrix::app
