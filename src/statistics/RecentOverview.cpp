#include "statistics/RecentOverview.h"

#include "gui/Encoding.h"
#include "model/Kartei.h"
#include "statistics/DueValues.h"

#include <wx/filename.h>

#include <algorithm>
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
    std::vector<wxString> folders;
    std::vector<std::future<std::optional<DueCounts>>> pending;
    for (const auto& path : paths) {
        if (!wxFileName::FileExists(path))
            continue;
        names.push_back(wxFileName(path).GetName());
        folders.push_back(wxFileName(path).GetPath());
        pending.push_back(std::async(std::launch::async, countsOf, gui::pathFromWx(path)));
    }
    CardFileOverview overview;
    std::vector<wxString> shownFolders;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (auto counts = pending[i].get()) {
            overview.names.push_back(names[i]);
            shownFolders.push_back(folders[i]);
            overview.counts.push_back(dueValues(*counts));
        }
    }
    // Card files of the same name are told apart by their folders.
    std::vector<wxString> plain = overview.names;
    for (std::size_t i = 0; i < plain.size(); ++i)
        if (std::count(plain.begin(), plain.end(), plain[i]) > 1)
            overview.names[i] = plain[i] + " (" + shownFolders[i] + ")";
    return overview;
}

} // namespace vokabrix::statistics
