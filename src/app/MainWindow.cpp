#include "app/MainWindow.h"

#include "app/SettingsFile.h"
#include "app/WindowPlacement.h"
#include "gui/FirstShow.h"
#include "gui/Paths.h"

#include <wx/filefn.h>
#include <wx/panel.h>
#include <wx/sizer.h>

namespace vokabrix::app {

lern_hauptfenster::lern_hauptfenster(wxWindow* parent, wxWindowID id, const wxString& title,
                                     const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style), timer_(this) {
    nextCardNumber_ = 1;
    createMenuBar();
    createLayout();
    createShortcuts();
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    Centre();

    loaded_ = false;

    // Files of the program are found through the start folder; card files make
    // their own folder the working directory once they are open.
    gui::setStartFolder(wxGetCwd());
    recentFiles_.read(settingsFilePath());

    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { refreshDueBar(); });
    timer_.Start(2000);

    mainPanel_->Hide();
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);

    buildOverview();
    SetSize(kStartSize);
    Centre(); // centred at the size it opens with, not at the fitted one
    // Where the user left the window at the end of the last run.
    if (const auto placement = readWindowPlacement(windowPlacementFilePath()))
        applyPlacement(*this, *placement);
    // Made at the start size: a welcome laid out in the narrow fitted window
    // would keep squeezed buttons until the first showing.
    createWelcome();
    gui::allocateBeforeFirstShow(*this);
}

lern_hauptfenster::~lern_hauptfenster() {
    timer_.Stop();
}

void lern_hauptfenster::setCardFileTitle() {
    SetTitle("Vokabrix: " + currentPath_);
}

} // namespace vokabrix::app
