// The first start: while no card file has been used yet, the overview shows a
// short welcome with the two ways to begin.

#include "app/MainWindow.h"
#include "statistics/UebersichtPanel.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace vokabrix::app {

// Builds the panel that overviewPanel_ gets as its empty view: a title, a hint and two buttons,
// stacked in a vertical sizer. A click is turned into a menu event and sent through the window, so
// the buttons share the handlers of the menu commands.
void lern_hauptfenster::createWelcome() {
    auto* welcome = new wxPanel(overviewPanel_, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxStaticText(welcome, wxID_ANY, "Willkommen bei Vokabrix!");
    title->SetFont(title->GetFont().Scaled(1.4f).Bold());
    sizer->Add(title, wxSizerFlags(0).CenterHorizontal().Border(wxALL, 5));
    auto* text = new wxStaticText(
        welcome, wxID_ANY,
        wxString::FromUTF8("Legen Sie eine neue Kartei an oder öffnen Sie eine vorhandene.\n"
                           "Zuletzt benutzte Karteien stehen danach hier mit ihrem Lernstand."),
        wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    sizer->Add(text, wxSizerFlags(0).CenterHorizontal().Border(wxALL, 5));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // Kept in a member because focusHome gives this button the focus when the card grid is hidden
    // and the button is visible on screen.
    newButton_ = new wxButton(welcome, wxID_ANY, "Neue Kartei anlegen");
    openButton_ = new wxButton(welcome, wxID_ANY, wxString::FromUTF8("Kartei öffnen"));
    buttons->Add(newButton_, wxSizerFlags(0).Border(wxALL, 5));
    buttons->Add(openButton_, wxSizerFlags(0).Border(wxALL, 5));
    sizer->Add(buttons, wxSizerFlags(0).CenterHorizontal().Border(wxALL, 5));
    welcome->SetSizer(sizer);

    // The buttons run the menu commands "Neu" and "Laden".
    const auto runs = [this](wxButton* button, int command) {
        // The command is captured by value, since runs is gone when a click arrives. Unlike
        // onShortcut, no enable rule is asked; neither command has a row in kRules, so both would
        // be Always.
        button->Bind(wxEVT_BUTTON, [this, command](wxCommandEvent&) {
            wxCommandEvent run(wxEVT_MENU, command);
            run.SetEventObject(this);
            ProcessWindowEvent(run);
        });
    };
    runs(newButton_, ids::kNew);
    runs(openButton_, ids::kOpen);
    overviewPanel_->setEmptyView(welcome);
}

} // namespace vokabrix::app
