// "Statistik": windows with the due counts of the open card file or of the
// recent card files as stored on disk.

#include "app/MainWindow.h"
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
    statistics::openOverviewWindow(this, statistics::collectOverview(recentFiles_.entries()));
}

} // namespace vokabrix::app
