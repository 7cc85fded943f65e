// "Einstellungen": order of the time method, its reset, the card entry options.

#include "app/CardEntryOptions.h"
#include "app/MainWindow.h"

namespace vokabrix::app {

void lern_hauptfenster::onOrder(wxCommandEvent& event) {
    kartei_.setRandomOrder(event.GetId() == ids::kOrderRandom);
}

void lern_hauptfenster::onResetTimeMethod(wxCommandEvent&) {
    kartei_.resetTimeMethod();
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
