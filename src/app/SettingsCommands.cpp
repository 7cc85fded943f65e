// "Einstellungen": order of the time method, its reset, the card entry options.

#include "app/CardEntryOptions.h"
#include "app/MainWindow.h"

namespace vokabrix::app {

void lern_hauptfenster::onOrder(wxCommandEvent& event) {
    const bool random = event.GetId() == ids::kOrderRandom;
    if (random == kartei_.randomOrder())
        return;
    // The order is stored in the card file.
    kartei_.setRandomOrder(random);
    if (loaded_)
        cardsChanged();
}

void lern_hauptfenster::onResetTimeMethod(wxCommandEvent&) {
    kartei_.resetTimeMethod();
    if (!kartei_.empty())
        cardsChanged();
}

void lern_hauptfenster::onEntryOption(wxCommandEvent& event) {
    CardEntryOptions& options = cardEntryOptions();
    const bool checked = event.IsChecked();
    switch (event.GetId()) {
    case ids::kWithPicture:
        options.mitBild = checked;
        break;
    case ids::kWithText:
        options.mitText = checked;
        break;
    case ids::kWithTable:
        options.mitTabelle = checked;
        break;
    case ids::kWithSound:
        options.mitSound = checked;
        break;
    default:
        break;
    }
}

} // namespace vokabrix::app
