// Enable and check rules of the main window's menus in the states users meet.

#include "MainWindowFixture.h"

#include "app/CardEntryOptions.h"

#include <wx/grid.h>
#include <wx/menu.h>

namespace vokabrix::test {
namespace {

namespace ids = app::ids;

// Works through the states in turn: no card file, cards without a selection, selected rows, an
// empty card file. Each state is set up through the window and then read item by item.
class MenuTest : public MainWindowFixture {
protected:
    struct Expect {
        int id;
        bool on;
    };
    // All checks share one source line, so the message carries the id to tell which item failed.
    void expectEnabled(std::initializer_list<Expect> table) {
        for (const auto& e : table)
            EXPECT_EQ(enabled(e.id), e.on) << "menu item " << e.id;
    }
    // The counter gives each file a folder of its own, k1, k2 and so on, so a test can open a
    // second card file without overwriting the first.
    void openWithCards(std::vector<std::string> names, bool randomOrder = false) {
        const fs::path file = root_ / ("k" + std::to_string(++files_)) / "k.lrn";
        ASSERT_TRUE(writeCardFile(file, names, randomOrder));
        window().openCardFile(wx(file));
    }
    int files_ = 0;
};

TEST_F(MenuTest, AtStartOnlyCommandsWithoutACardFileAreEnabled) {
    expectEnabled({
        {ids::kNew, true},
        {ids::kOpen, true},
        {ids::kZipOpen, true},
        {ids::kMerge, false},
        {ids::kZipMerge, false},
        {ids::kSave, false},
        {ids::kSaveAs, false},
        {ids::kZipSave, false},
        {ids::kLatexSave, false},
        {ids::kCheckCardFile, false},
        {ids::kExit, true},
        {ids::kCut, false},
        {ids::kCopy, false},
        {ids::kPaste, false},
        {ids::kEditDelete, false},
        {ids::kEnterCards, true},
        {ids::kNewCloze, false},
        {ids::kDictation, true},
        {ids::kCardsDelete, false},
        {ids::kEditCard, false},
        {ids::kAddReversed, false},
        {ids::kBrowse, false},
        {ids::kLearnBoxes, false},
        {ids::kLearnTime, false},
        {ids::kOrderMenu, false},
        {ids::kResetTimeMethod, false},
        {ids::kEntryMenu, true},
        {ids::kStatsTime, false},
        {ids::kStatsTimeBar, false},
        {ids::kStatsRecent, true},
        {ids::kHelp, true},
        {ids::kAbout, true},
    });
    // The states of a fresh CardEntryOptions, which SetUp() puts in place before the window
    // exists.
    EXPECT_TRUE(checked(ids::kWithPicture));
    EXPECT_TRUE(checked(ids::kWithText));
    EXPECT_FALSE(checked(ids::kWithTable));
    EXPECT_TRUE(checked(ids::kWithSound));
    EXPECT_TRUE(checked(ids::kOrderFront));

    // First start: "Datei" ends with "Ende", no separator, no recent files.
    wxMenu* file = window().GetMenuBar()->GetMenu(0);
    // Positions count from 0, so the last item is at the count minus one.
    wxMenuItem* last = file->FindItemByPosition(file->GetMenuItemCount() - 1);
    EXPECT_EQ(last->GetId(), ids::kExit);
    EXPECT_EQ(window().GetTitle(), "Vokabrix");
}

TEST_F(MenuTest, MenuBarHasTheMenusAndLabelsInOrder) {
    wxMenuBar* bar = window().GetMenuBar();
    const wxString menus[] = {"Datei",         "Bearbeiten", "Karten", "Lernen",
                              "Einstellungen", "Statistik",  "?"};
    // An ASSERT, because the loop below asks for a label at each of these positions.
    ASSERT_EQ(bar->GetMenuCount(), std::size(menus));
    for (std::size_t i = 0; i < std::size(menus); ++i)
        EXPECT_EQ(bar->GetMenuLabelText(i), menus[i]);
    EXPECT_EQ(bar->GetLabel(ids::kPaste), L"Einfügen");
    EXPECT_EQ(bar->GetLabel(ids::kEnterCards), "&Neue Karte(n) eingeben");
    EXPECT_EQ(bar->GetLabel(ids::kResetTimeMethod), L"Lernstand Zeitmethode zurücksetzen");
    EXPECT_EQ(bar->FindItem(ids::kWithTable)->GetKind(), wxITEM_CHECK);
    EXPECT_EQ(bar->FindItem(ids::kOrderRandom)->GetKind(), wxITEM_RADIO);
    // An item whose picture could not be loaded has no valid bitmap; the message names the
    // picture.
    EXPECT_TRUE(bar->FindItem(ids::kCut)->GetBitmap().IsOk()) << "paste.png";
    EXPECT_TRUE(bar->FindItem(ids::kCopy)->GetBitmap().IsOk()) << "image0007.png";
    EXPECT_TRUE(bar->FindItem(ids::kPaste)->GetBitmap().IsOk()) << "image0003.png";
}

TEST_F(MenuTest, CardsWithoutSelectedRowsDisableTheRowCommands) {
    openWithCards({"1", "2", "3"});
    // Commands on the whole card file are enabled as soon as it has cards; those that act on rows
    // wait for a selection.
    expectEnabled({
        {ids::kCut, false},
        {ids::kCopy, false},
        {ids::kPaste, false},
        {ids::kEditDelete, false},
        {ids::kCardsDelete, false},
        {ids::kEditCard, false},
        {ids::kAddReversed, true},
        {ids::kSave, true},
        {ids::kSaveAs, false},
        {ids::kMerge, true},
        {ids::kBrowse, true},
        {ids::kLearnTime, true},
        {ids::kOrderMenu, true},
        {ids::kStatsTime, true},
        {ids::kNewCloze, true},
        {ids::kCheckCardFile, true},
    });
}

TEST_F(MenuTest, SelectedRowsEnableTheRowCommandsAndPasteNeedsTheClipboard) {
    openWithCards({"1", "2", "3"});
    // With a row selected but nothing copied yet, paste is the one row command that stays
    // disabled.
    window().grid()->SelectRow(1);
    expectEnabled({{ids::kCut, true},
                   {ids::kCopy, true},
                   {ids::kPaste, false},
                   {ids::kEditDelete, true},
                   {ids::kCardsDelete, true},
                   {ids::kEditCard, true}});
    // Copying through the command fills the clipboard. Paste then needs both, the cards in it and
    // a selected row.
    command(ids::kCopy);
    window().grid()->SelectRow(0);
    EXPECT_TRUE(enabled(ids::kPaste));
    // A selected cell is not a selected row.
    window().grid()->ClearSelection();
    // A block from cell 0,0 to cell 0,0 is a single cell.
    window().grid()->SelectBlock(0, 0, 0, 0);
    EXPECT_FALSE(enabled(ids::kCopy));
}

TEST_F(MenuTest, PasteStaysDisabledInAnEmptyCardFileWithCardsInTheClipboard) {
    openWithCards({"1", "2"});
    window().grid()->SelectRow(0);
    command(ids::kCopy);
    // The clipboard keeps its cards when another card file is opened, so the missing cards of the
    // new file are what disables paste here.
    openWithCards({});
    window().grid()->SelectRow(0); // the rows left from before
    EXPECT_FALSE(enabled(ids::kPaste));
    EXPECT_FALSE(enabled(ids::kCopy));
    EXPECT_TRUE(enabled(ids::kCardsDelete)) << "needs rows only";
    EXPECT_FALSE(enabled(ids::kSave));
}

TEST_F(MenuTest, OrderMarkFollowsTheOpenCardFile) {
    // The two order items form a radio pair, so both are checked: one must be marked and the other
    // not. The second file shows that the mark also goes back.
    openWithCards({"1"}, true);
    EXPECT_TRUE(checked(ids::kOrderRandom));
    EXPECT_FALSE(checked(ids::kOrderFront));
    openWithCards({"1"}, false);
    EXPECT_TRUE(checked(ids::kOrderFront));
    EXPECT_FALSE(checked(ids::kOrderRandom));
    // Moving the mark on opening must not count as a change; only the command below does.
    EXPECT_FALSE(window().modified());
    command(ids::kOrderRandom);
    EXPECT_TRUE(window().kartei().randomOrder());
    EXPECT_TRUE(checked(ids::kOrderRandom));
    EXPECT_TRUE(window().modified()) << "the order is stored in the card file";
    command(ids::kOrderFront);
    EXPECT_TRUE(checked(ids::kOrderFront));
    EXPECT_FALSE(window().kartei().randomOrder());
}

TEST_F(MenuTest, EntryOptionsFollowTheirItems) {
    // Each command turns its option over from the starting state: the table goes from off to on,
    // the picture from on to off. The option and the mark in the menu must agree afterwards.
    command(ids::kWithTable);
    command(ids::kWithPicture);
    EXPECT_TRUE(app::cardEntryOptions().mitTabelle);
    EXPECT_FALSE(app::cardEntryOptions().mitBild);
    EXPECT_TRUE(checked(ids::kWithTable));
    EXPECT_FALSE(checked(ids::kWithPicture));
}

TEST_F(MenuTest, ResetTimeMethodClearsEveryHistory) {
    openWithCards({"1", "2"});
    // Gives the first card an answer, so there is something to clear. The second card is new
    // already and has to stay so.
    window().kartei().recordAnswer(0, true, 1'000'000);
    command(ids::kResetTimeMethod);
    for (const auto& card : window().kartei().cards())
        EXPECT_TRUE(card.isNew());
    EXPECT_TRUE(window().modified());
}

} // namespace
} // namespace vokabrix::test
