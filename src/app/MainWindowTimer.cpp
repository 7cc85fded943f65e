// The due bar under the grid and the overview of recent card files.

#include "app/MainWindow.h"
#include "statistics/DueValues.h"
#include "statistics/RecentOverview.h"
#include "statistics/StatistikQuerbalken.h"
#include "statistics/UebersichtPanel.h"

namespace vokabrix::app {

void lern_hauptfenster::refreshDueBar() {
    dueBar_->setData(statistics::dueValues(kartei_.dueCounts()));
    dueBar_->Refresh(false);
}

void lern_hauptfenster::buildOverview() {
    const auto overview = statistics::collectOverview(recentFiles_.entries());
    overviewPanel_->setData(overview.names, overview.counts);
}

} // namespace vokabrix::app
