// The card grid: refresh rules and the commands on selected rows.

#include "MainWindowFixture.h"

#include "app/CardGridSizing.h"
#include "display/karteanschauen_neu.h"
#include "model/Kartei.h"
#include "statistics/StatistikQuerbalken.h"
#include "support/ChildRun.h"

#include <wx/dcclient.h>
#include <wx/grid.h>
#include <wx/stattext.h>

namespace vokabrix::test {
namespace {

namespace ids = app::ids;

// Checks the card grid against the card file behind it: row counts and texts after opening, the
// commands on selected rows, the due bar, and the search for the longest texts. Most tests open a
// small file by its card names, select rows, send a menu command and compare the grid and the
// model with the expected names. The test with megabyte values also starts itself again as child
// processes to compare their peak memory, and the sizing test at the end needs no window at all.
class GridTest : public MainWindowFixture {
protected:
    // Each call writes to a folder of its own, k1, k2 and so on, so one test can open several
    // files without overwriting an earlier one.
    void open(const std::vector<std::string>& names) {
        const fs::path file = root_ / ("k" + std::to_string(++files_)) / "k.lrn";
        ASSERT_TRUE(writeCardFile(file, names));
        window().openCardFile(wx(file));
    }
    // Rows are added one at a time in the order given. The order matters: the cases below expect 3
    // then 2 to act as one range, but 4 then 2 not.
    void selectRows(const std::vector<int>& rows) {
        window().grid()->ClearSelection();
        for (int r : rows)
            window().grid()->SelectRow(r, true);
    }
    std::vector<wxString> names(std::initializer_list<const char*> list) {
        return {list.begin(), list.end()};
    }
    int files_ = 0;
};

// The grid starts with 5 blank rows, grows to 7 and shrinks to 3 with the cards. An empty card
// file does not shrink it to nothing: the 3 rows stay and only their texts go.
TEST_F(GridTest, RefreshFollowsTheCardCountAndKeepsRowsOfAnEmptyCardFile) {
    EXPECT_EQ(window().grid()->GetNumberRows(), 5);
    EXPECT_EQ(window().grid()->GetNumberCols(), 2);
    open({"1", "2", "3", "4", "5", "6", "7"});
    EXPECT_EQ(gridColumn(0), names({"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(gridColumn(1)[6], "Kopf 7");
    open({"a", "b", "c"});
    EXPECT_EQ(gridColumn(0), names({"a", "b", "c"}));
    open({});
    EXPECT_EQ(gridColumn(0), names({"", "", ""}));
    EXPECT_EQ(window().kartei().cursor(), 0);
}

TEST_F(GridTest, ColumnsAreWideEnoughForTheLongestText) {
    open({"1", "ein sehr langer Name einer Karte", "3"});
    wxGrid* grid = window().grid();
    // The text is measured on the window the cells are drawn in and with their font, so that the
    // pixel sizes can be compared. The grid may add margins, hence at least and not equal.
    wxClientDC dc(grid->GetGridWindow());
    dc.SetFont(grid->GetDefaultCellFont());
    EXPECT_GE(grid->GetColSize(0), dc.GetTextExtent("ein sehr langer Name einer Karte").x);
    EXPECT_GE(grid->GetRowSize(0), dc.GetCharHeight());
}

TEST_F(GridTest, ValuesOfMegabytesAreShownCutAndStoredWhole) {
    // A card file written by the program whose first card's name, heading and
    // table lines are ten megabytes each. The window opens and saves it; its
    // peer only loads and saves it, so the difference is what the window adds.
    // The file is written once, here, so that neither child's peak holds the
    // making of it.
    constexpr const char* kFileVariable = "VOKABRIX_TEST_LONG_VALUES_FILE";
    // The test body plays three parts. Without a role it is the parent, which makes the file and
    // measures; as the child "model" or "window" it works on a copy and returns before the
    // parent's code.
    if (!childRole().empty()) {
        const char* made = std::getenv(kFileVariable);
        ASSERT_TRUE(made);
        const fs::path file = root_ / "lang" / "lang.lrn";
        fs::create_directories(file.parent_path());
        fs::copy_file(made, file);
        // The second copy stays untouched as the reference for the comparison after saving.
        fs::copy_file(made, file.string() + ".vorher");
        const auto written = fs::file_size(file);
        if (childRole() == "model") {
            Kartei kartei;
            ASSERT_TRUE(kartei.load(file.string()));
            ASSERT_TRUE(kartei.save(file.string(), SaveOptions{false}));
        } else {
            window().openCardFile(wx(file));
            processEvents();
            // The expected cut text is 1000 characters and an ellipsis, 1001 in all.
            const wxString cut = wxString(wxUniChar('x'), 1000) + wxUniChar(0x2026);
            // Reports a wrong text by its length only, so that a failure does not print ten
            // megabytes.
            auto same = [&cut](const wxString& shown) {
                return shown == cut ? std::string("cut as expected")
                                    : std::to_string(shown.length()) + " characters";
            };
            EXPECT_EQ(same(gridColumn(0)[0]), "cut as expected");
            EXPECT_EQ(same(gridColumn(1)[0]), "cut as expected");
            EXPECT_EQ(gridColumn(1)[1], "kurz");
            EXPECT_EQ(same(window().frontView()->table()->GetCellValue(0, 0)), "cut as expected");
            EXPECT_EQ(same(window().backView()->table()->GetCellValue(0, 1)), "cut as expected");
            EXPECT_EQ(same(window().frontView()->heading()->GetLabel()), "cut as expected");
            command(ids::kSave);
        }
        // Saved again, the values are whole.
        EXPECT_EQ(fs::file_size(file), written);
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both files in full on a
        // difference.
        EXPECT_TRUE(readFile(file) == readFile(file.string() + ".vorher"));
        return;
    }
    const fs::path file = root_ / "lang.lrn";
    {
        // 10 shifted left by 20 is 10,485,760 bytes. The enclosing block frees the string and the
        // cards before the children are started.
        const std::string value(10u << 20, 'x');
        Kartei kartei;
        Karte card = CardBuilder().name(value).heading(value);
        card.frage = {value};
        card.feld = {value};
        kartei.addCard(std::move(card));
        kartei.addCard(CardBuilder().name("2").heading("kurz"));
        ASSERT_TRUE(kartei.save(file.string(), SaveOptions{false}));
    }
    ::setenv(kFileVariable, file.c_str(), 1);
    // From here on the local variable window hides the fixture's window() in this scope.
    const auto window = peakMemoryOfChild("window"), model = peakMemoryOfChild("model");
    ::unsetenv(kFileVariable);
    // Checked only after the variable has been unset, so that a failed child does not leave it
    // behind for later tests.
    ASSERT_TRUE(window && model);
    // Both children load and save the same file, so that cost cancels out in the difference. The
    // limit is 100 times 1,048,576 bytes.
    EXPECT_LT(*window - *model, 100L << 20) << "bytes the window adds";
}

TEST_F(GridTest, RowCommandsWorkOnTheSelectedRange) {
    struct Case {
        const char* name;
        int command;
        std::vector<int> rows;
        std::vector<std::string> expected;
        // The size expected after the command; 0 means that the clipboard keeps the size it had
        // before, not that it is empty.
        std::size_t clipboard;
        bool modified;
    };
    const std::vector<Case> cases = {
        {"cut 1-2", ids::kCut, {1, 2}, {"0", "3", "4"}, 2, true},
        {"copy 3", ids::kCopy, {3}, {"0", "1", "2", "3", "4"}, 1, false},
        {"edit delete 0", ids::kEditDelete, {0}, {"1", "2", "3", "4"}, 0, true},
        {"cards delete 2-4", ids::kCardsDelete, {2, 3, 4}, {"0", "1"}, 0, true},
        {"rows 4 then 2 are not one range",
         ids::kEditDelete,
         {4, 2},
         {"0", "1", "2", "3", "4"},
         0,
         false},
        {"rows 2 then 4 leave 3 alone",
         ids::kCardsDelete,
         {2, 4},
         {"0", "1", "2", "3", "4"},
         0,
         true},
        {"rows 3 then 2 form one range", ids::kEditDelete, {3, 2}, {"0", "1", "4"}, 0, true},
        {"no selection", ids::kCut, {}, {"0", "1", "2", "3", "4"}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open({"0", "1", "2", "3", "4"});
        window().kartei().copyRange(0, -1); // leaves the clipboard as it is
        const std::size_t before = window().kartei().clipboard().size();
        // Clears the modified mark, so that the check at the end of the loop sees only what the
        // command itself did.
        window().forgetChanges();
        selectRows(c.rows);
        command(c.command);
        EXPECT_EQ(cardNames(), c.expected);
        // The same expected names are checked twice, in the model and in the grid, since a command
        // could change the cards without refreshing the rows.
        std::vector<wxString> shown;
        for (const auto& n : c.expected)
            shown.push_back(n);
        EXPECT_EQ(gridColumn(0), shown);
        if (c.clipboard)
            EXPECT_EQ(window().kartei().clipboard().size(), c.clipboard);
        else
            EXPECT_EQ(window().kartei().clipboard().size(), before);
        EXPECT_EQ(window().modified(), c.modified);
    }
}

// The grid does not drop to zero rows with the last card; one blank row remains, as for an empty
// card file.
TEST_F(GridTest, DeletingTheOnlyCardLeavesOneEmptyRow) {
    open({"1"});
    selectRows({0});
    command(ids::kEditDelete);
    EXPECT_TRUE(window().kartei().empty());
    EXPECT_EQ(gridColumn(0), names({""}));
}

TEST_F(GridTest, PasteInsertsBeforeTheFirstSelectedRow) {
    open({"a", "b", "c"});
    selectRows({2});
    command(ids::kCopy);
    selectRows({0});
    command(ids::kPaste);
    EXPECT_EQ(gridColumn(0), names({"c", "a", "b", "c"}));
    EXPECT_TRUE(window().modified());
}

// Three cards get three twins, which makes 6 rows, and the twins use up the numbers 4 to 6, so the
// next one is 7.
TEST_F(GridTest, AddReversedAppendsTwinsAndMovesTheNextNumber) {
    open({"1", "2", "3"});
    ASSERT_EQ(window().nextCardNumber(), 4);
    command(ids::kAddReversed);
    EXPECT_EQ(window().kartei().size(), 6u);
    EXPECT_EQ(window().grid()->GetNumberRows(), 6);
    EXPECT_EQ(window().nextCardNumber(), 7);
    EXPECT_TRUE(window().modified());
}

TEST_F(GridTest, TimerTickFillsTheDueBar) {
    EXPECT_TRUE(window().dueBar()->values().empty()) << "nothing before the first tick";
    EXPECT_TRUE(window().timer().IsRunning());
    EXPECT_EQ(window().timer().GetInterval(), 2000);
    open({"1", "2"});
    window().kartei().recordAnswer(0, true);
    // Called directly instead of waiting out the 2000 milliseconds of the timer.
    window().refreshDueBar();
    // The five counts add up to the two cards, one answered and one never asked.
    EXPECT_EQ(window().dueBar()->values(), (std::vector<std::int32_t>{0, 1, 0, 0, 1}));
}

TEST(CardGridSizingTest, LongestTextsSearchesSmallFilesFullyAndLargeOnesOnScreen) {
    struct Case {
        std::size_t cards;
        std::size_t longAt;
        std::size_t firstVisible;
        bool found;
    };
    // Card 7001 lies within the 30 rows from 6990 and is found although the file is over the
    // limit. For card 7004 the visible rows are 0 to 29, so only sampling could have found it.
    const Case cases[] = {
        {app::kFullScanLimit, 4000, 0, true},        // every card is looked at
        {3 * app::kFullScanLimit, 7001, 6990, true}, // on screen
        {3 * app::kFullScanLimit, 7004, 0, false},   // neither sampled nor on screen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.longAt);
        Kartei kartei;
        for (std::size_t i = 0; i < c.cards; ++i)
            kartei.addCard(CardBuilder().name(i == c.longAt ? "sehr langer Name" : "k"));
        const auto longest = app::longestTexts(kartei, 0, 4, c.firstVisible, 30);
        ASSERT_FALSE(longest.empty());
        // Compares two truth values, so the last case also fails if the long name is found after
        // all.
        EXPECT_EQ(longest.front() == c.longAt, c.found);
        // Four is the number of candidates asked for in the call; fewer are allowed, none is not.
        EXPECT_LE(longest.size(), 4u);
    }
}

} // namespace
} // namespace vokabrix::test
