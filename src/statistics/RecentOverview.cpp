/*
 * Builds the overview in three steps: existing paths are collected into parallel lists, a small
 * group of threads reads the due counts, and the readable files are copied to the result in list
 * order. One index means the same file in names, files, folders and results.
 */
#include "statistics/RecentOverview.h"

#include "gui/Encoding.h"
#include "model/Kartei.h"
#include "statistics/DueValues.h"

#include <wx/filename.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

namespace vokabrix::statistics {
CardFileOverview collectOverview(const std::vector<wxString>& paths) {
    // A few threads read the files' answers, each taking the next file; the
    // results keep the list order.
    std::vector<wxString> names;
    std::vector<std::string> files;
    std::vector<wxString> folders;
    for (const auto& path : paths) {
        if (!wxFileName::FileExists(path))
            continue;
        names.push_back(wxFileName(path).GetName());
        files.push_back(gui::pathFromWx(path));
        folders.push_back(wxFileName(path).GetPath());
    }
    // Sized before the threads start, so each thread writes only its own element and no lock is
    // needed.
    std::vector<std::optional<DueCounts>> results(files.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next++) < files.size();)
            results[i] = Kartei::dueCountsOfFile(files[i]);
    };
    // hardware_concurrency may return 0, hence the lower bound of 1. Three files on eight cores
    // give three threads: two in the pool and the calling one.
    const std::size_t threads = std::min<std::size_t>(
        files.size(), std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    // The results may be read only after every thread has ended.
    for (auto& thread : pool)
        thread.join();

    CardFileOverview overview;
    std::vector<wxString> shownFolders;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (results[i]) {
            overview.names.push_back(names[i]);
            shownFolders.push_back(folders[i]);
            overview.counts.push_back(dueValues(*results[i]));
        }
    }
    // Card files of the same name are told apart by their folders.
    std::vector<wxString> plain = overview.names;
    // Counting in the unchanged copy matters: once the first of two equal names has its folder
    // added, the second would look unique in overview.names.
    for (std::size_t i = 0; i < plain.size(); ++i)
        if (std::count(plain.begin(), plain.end(), plain[i]) > 1)
            overview.names[i] = plain[i] + " (" + shownFolders[i] + ")";
    return overview;
}

} // namespace vokabrix::statistics
