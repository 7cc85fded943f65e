// "Statistik": windows with the due counts of the open card file or of the
// recent card files as stored on disk.

#include "app/MainWindow.h"
#include "gui/WaitKeepingWindowsAlive.h"
#include "statistics/DueValues.h"
#include "statistics/RecentOverview.h"
#include "statistics/StatisticsWindows.h"

namespace vokabrix::app {

void lern_hauptfenster::onStatsTime(wxCommandEvent&) {
    statistics::openHochbalkenWindow(this, statistics::dueValues(kartei_.dueCounts()));
}

void lern_hauptfenster::onStatsTimeBar(wxCommandEvent&) {
    statistics::openQuerbalkenWindow(this, statistics::dueValues(kartei_.dueCounts()));
}

void lern_hauptfenster::onStatsRecent(wxCommandEvent&) {
    // Each recent card file is read from disk: a fifth of a second for one of
    // 100,000 cards, so not on the window's thread.
    const std::vector<wxString> files = recentFiles_.entries();
    statistics::CardFileOverview overview;
    gui::waitKeepingWindowsAlive([&] { overview = statistics::collectOverview(files); });
    statistics::openOverviewWindow(this, overview);
}

} // namespace vokabrix::app
