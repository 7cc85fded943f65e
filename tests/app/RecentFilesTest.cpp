// The recent-files list: the settings file, the menu items and the overview.

#include "MainWindowFixture.h"

#include "statistics/StatistikQuerbalken.h"
#include "statistics/UebersichtPanel.h"

#include <wx/menu.h>
#include <wx/panel.h>

#include <fstream>

namespace vokabrix::test {
namespace {

namespace ids = app::ids;

// Follows the list of recently opened card files through a whole run: read from the settings file,
// changed by opening files, shown in the menu and the overview, and written back on exit. The
// helpers write the settings text and read the list back from the window or from its menu.
// Settings have to be written before the first window() call of a run, since the window takes its
// list from them at the start. After closeWindow() the next window() call begins a new run.
class RecentFilesTest : public MainWindowFixture {
protected:
    void writeSettings(const std::string& text) {
        fs::create_directories(settings_.parent_path());
        std::ofstream(settings_, std::ios::binary) << text;
    }
    std::vector<wxString> entries() { return window().recentFiles().entries(); }
    std::vector<wxString> recentLabels() {
        std::vector<wxString> out;
        // FindItem gives null for an id without a menu item, so the result holds just the labels
        // present, in id order.
        for (int id = ids::kRecentFirst; id <= ids::kRecentLast; ++id)
            if (wxMenuItem* item = window().GetMenuBar()->FindItem(id))
                out.push_back(item->GetItemLabel());
        return out;
    }
};

TEST_F(RecentFilesTest, ReadingKeepsKeyOrderResolvesRelativePathsAndDropsDuplicates) {
    struct Case {
        const char* name;
        std::string ini;
        std::vector<std::string> expected; // relative to the test's root folder
    };
    const std::string abs = (root_ / "a.lrn").string();
    // A gap in the keys is skipped, as with 0 and 2. For a path named twice the higher key sets
    // its place: A, B, C, D, B becomes A, C, D, B. Relative paths are joined to config/vokabrix
    // and normalised, so "../o/./k.lrn" ends as config/o/k.lrn.
    const std::vector<Case> cases = {
        {"keys 0 and 2",
         "RecentFiles0=" + abs + "\nRecentFiles2=/x/c.lrn\n",
         {"a.lrn", "/x/c.lrn"}},
        {"later key decides",
         "RecentFiles0=/p/A\nRecentFiles1=/p/B\nRecentFiles2=/p/C\nRecentFiles3=/p/D\n"
         "RecentFiles4=/p/B\n",
         {"/p/A", "/p/C", "/p/D", "/p/B"}},
        {"relative (earlier versions) to the settings file's folder",
         "RecentFiles0=sub/k.lrn\nRecentFiles1=../o/./k.lrn\n",
         {"config/vokabrix/sub/k.lrn", "config/o/k.lrn"}},
        {"keys beyond 8 and other keys are ignored",
         "RecentFiles9=/p/nine\nOther=/p/o\nRecentFiles8=/p/eight\n",
         {"/p/eight"}},
        {"dollar is not expanded", "RecentFiles0=/p/$HOME.lrn\n", {"/p/$HOME.lrn"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings(c.ini);
        std::vector<wxString> expected;
        // Expected paths without a leading slash are joined to root_, so "a.lrn" matches the
        // absolute path that was written as abs.
        for (const auto& e : c.expected)
            expected.push_back(e[0] == '/' ? wxString(e) : wx(root_ / e));
        EXPECT_EQ(entries(), expected);
        // Without this the next case would still see the list of the window already open.
        closeWindow();
    }
}

TEST_F(RecentFilesTest, MissingSettingsFileStartsEmpty) {
    EXPECT_TRUE(entries().empty());
    EXPECT_TRUE(recentLabels().empty());
    EXPECT_EQ(window().overviewPanel()->rowCount(), 0u);
}

TEST_F(RecentFilesTest, OpeningAddsAtTheTopOnceAndTheMenuShowsNine) {
    std::vector<fs::path> files;
    for (int i = 0; i < 11; ++i)
        files.push_back(start_ / "sub" / ("k" + std::to_string(i) + ".lrn"));
    for (const auto& f : files)
        window().openCardFile(wx(f)); // missing files count as opened too
    // Reopening moves k5 to the front instead of adding it again: k5, k10, k9, k8, k7, k6, k4, k3,
    // k2, k1, k0. Index 8 is therefore k2, the last entry that the menu and the settings file
    // take.
    window().openCardFile(wx(files[5]));
    // The list in memory is longer than the nine entries that are shown and saved.
    ASSERT_EQ(entries().size(), 11u);
    EXPECT_EQ(entries()[0], wx(files[5]));
    EXPECT_EQ(entries()[1], wx(files[10]));

    const auto labels = recentLabels();
    ASSERT_EQ(labels.size(), 9u);
    EXPECT_EQ(labels[0], "&1 " + wx(files[5]));
    EXPECT_EQ(labels[8], "&9 " + wx(files[2]));
    // A separator stands between "Ende" and the first entry.
    wxMenu* file = window().GetMenuBar()->GetMenu(0);
    // The menu ends with the separator and nine entries, ten items in all, so count - 10 is the
    // separator's position and the item before it is "Ende".
    const std::size_t ende = file->GetMenuItemCount() - 10;
    EXPECT_EQ(file->FindItemByPosition(ende - 1)->GetId(), ids::kExit);
    EXPECT_TRUE(file->FindItemByPosition(ende)->IsSeparator());

    ASSERT_TRUE(window().confirmExit());
    const std::string ini = readFile(settings_);
    EXPECT_NE(ini.find("RecentFiles0=" + files[5].string() + "\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("RecentFiles8=" + files[2].string() + "\n"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("RecentFiles9"), std::string::npos) << ini;
}

TEST_F(RecentFilesTest, SettingsKeepAbsolutePathsThatOpenFromAnyStartFolder) {
    const fs::path inside = start_ / "Karteien" / "Vok.lrn";
    const fs::path outside = root_ / "anderswo" / "x.lrn";
    const fs::path backslash = start_ / "a\\b.lrn";
    // On this platform a backslash is an ordinary character in a file name. The file is opened
    // first, so it ends up third in the list.
    window().openCardFile(wx(backslash));
    window().openCardFile(wx(outside));
    window().openCardFile(wx(inside));
    ASSERT_TRUE(window().confirmExit());

    const std::string ini = readFile(settings_);
    EXPECT_NE(ini.find("RecentFiles0=" + inside.string() + "\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("RecentFiles1=" + outside.string() + "\n"), std::string::npos) << ini;
    // The settings file holds the backslash doubled, and reading it back below has to give the
    // single one again.
    EXPECT_NE(ini.find("RecentFiles2=" + start_.string() + "/a\\\\b.lrn\n"), std::string::npos)
        << ini;

    // The next start is in another folder: the entries still name the files,
    // and an entry opens its card file from there.
    closeWindow();
    fs::create_directories(root_ / "anderer Start");
    wxSetWorkingDirectory(wx(root_ / "anderer Start"));
    EXPECT_EQ(entries(), (std::vector<wxString>{wx(inside), wx(outside), wx(backslash)}));
    // The file is created only now, because opening it above needed just its path, while the menu
    // command below has to load two cards.
    ASSERT_TRUE(writeCardFile(inside, {"1", "2"}));
    command(ids::kRecentFirst);
    EXPECT_EQ(window().currentPath(), wx(inside));
    EXPECT_EQ(window().kartei().size(), 2u);
}

TEST_F(RecentFilesTest, RecentItemOpensItsCardFileAfterTheQuestion) {
    const fs::path a = root_ / "a" / "a.lrn";
    const fs::path b = root_ / "b" / "b.lrn";
    ASSERT_TRUE(writeCardFile(a, {"1"}));
    ASSERT_TRUE(writeCardFile(b, {"1", "2"}));
    window().openCardFile(wx(a));
    window().openCardFile(wx(b));
    // Item 2 is a.lrn; answering No changes nothing.
    prompter_.answers = {wxNO, wxYES};
    command(ids::kRecentFirst + 1);
    EXPECT_EQ(window().currentPath(), wx(b));
    command(ids::kRecentFirst + 1);
    EXPECT_EQ(window().currentPath(), wx(a));
    // One question for each of the two menu commands; the direct openCardFile calls before them
    // asked none.
    EXPECT_EQ(prompter_.texts_of("question"),
              (std::vector<wxString>(2, L"Laden Löscht die aktuelle Kartei. Fortfahren? ")));
}

TEST_F(RecentFilesTest, OverviewShowsReadableRecentFilesAsStoredOnDisk) {
    const fs::path good = root_ / "Englisch" / "Englisch.lrn";
    ASSERT_TRUE(writeCardFile(good, {"1", "2"}));
    // A folder with a card file's name exists on disk but cannot be read as one, so it gets no
    // row, like the missing file.
    fs::create_directories(root_ / "folder.lrn");
    writeSettings("RecentFiles0=" + (root_ / "fehlt.lrn").string() + "\nRecentFiles1=" +
                  good.string() + "\nRecentFiles2=" + (root_ / "folder.lrn").string() + "\n");

    EXPECT_FALSE(window().mainPanel()->IsShown());
    EXPECT_TRUE(window().overviewPanel()->IsShown());
    EXPECT_EQ(window().GetSize(), wxSize(600, 400));
    ASSERT_EQ(window().overviewPanel()->rowCount(), 1u);
    EXPECT_EQ(window().overviewPanel()->bar(0)->values(),
              (std::vector<std::int32_t>{0, 0, 0, 0, 2}));
    EXPECT_EQ(entries().size(), 3u) << "missing files stay in the list";

    // Opening switches the view for good; the overview keeps the numbers from disk.
    window().openCardFile(wx(good));
    // The answer changes only the open cards and is not saved. Both cards on disk still have no
    // answer, so they stay in the fifth count.
    window().kartei().recordAnswer(0, true);
    EXPECT_TRUE(window().mainPanel()->IsShown());
    EXPECT_FALSE(window().overviewPanel()->IsShown());
    EXPECT_EQ(window().overviewPanel()->bar(0)->values(),
              (std::vector<std::int32_t>{0, 0, 0, 0, 2}));
}

} // namespace
} // namespace vokabrix::test
