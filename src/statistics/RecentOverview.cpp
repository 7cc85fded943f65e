#include "statistics/RecentOverview.h"

#include "gui/Encoding.h"
#include "model/Kartei.h"
#include "statistics/DueValues.h"

#include <wx/filename.h>

#include <future>
#include <optional>

namespace vokabrix::statistics {
namespace {

std::optional<DueCounts> countsOf(const std::string& path) {
    Kartei kartei;
    if (!kartei.load(path))
        return std::nullopt;
    return kartei.dueCounts();
}

} // namespace

CardFileOverview collectOverview(const std::vector<wxString>& paths) {
    // The files are read in parallel; the results keep the list order.
    std::vector<wxString> names;
    std::vector<std::future<std::optional<DueCounts>>> pending;
    for (const auto& path : paths) {
        if (!wxFileName::FileExists(path))
            continue;
        names.push_back(wxFileName(path).GetName());
        pending.push_back(std::async(std::launch::async, countsOf, gui::pathFromWx(path)));
    }
    CardFileOverview overview;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (auto counts = pending[i].get()) {
            overview.names.push_back(names[i]);
            overview.counts.push_back(dueValues(*counts));
        }
    }
    return overview;
}

} // namespace vokabrix::statistics
