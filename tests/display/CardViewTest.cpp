/*
 * Drives a whole card view from the outside: a test writes media files, fills a Karte, shows one
 * side and then reads back the widgets, the pixels, the prompter's messages or the recorded sound
 * calls. Media paths in a Karte are relative to the test's folder. Loops over cases keep using the
 * same view, so a case also fails when something of the previous card is left behind. Messages and
 * sound calls gather over a whole test, which is why loops that count them clear them first.
 */
#include "CardViewFixture.h"

#include "audio/MP3Player.h"
#include "display/CardViewIds.h"
#include "display/PicturesAhead.h"
#include "editing/imagezoomer.h"
#include "gui/Encoding.h"
#include "support/CardBuilder.h"

#include <wx/grid.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace vokabrix::display::test {
namespace {

using namespace vokabrix::test;
using namespace cardview_ids;

const wxColour kCyan(0, 255, 255);

TEST_F(CardViewTest, HasItsChildrenWithTheirIdentifiersAndFonts) {
    EXPECT_EQ(view->outerSplitter()->GetId(), kOuterSplitter);
    EXPECT_EQ(view->innerSplitter()->GetId(), kInnerSplitter);
    EXPECT_EQ(view->pictureView()->GetId(), kPictureView);
    EXPECT_EQ(view->textView()->GetId(), kTextView);
    EXPECT_EQ(view->tablePanel()->GetId(), kTablePanel);
    EXPECT_EQ(view->table()->GetId(), kTable);
    EXPECT_EQ(view->answerField()->GetId(), kAnswerField);
    EXPECT_EQ(view->soundPlayer()->GetId(), kSoundPlayer);
    EXPECT_EQ(view->table()->GetNumberRows(), 5);
    EXPECT_EQ(view->table()->GetNumberCols(), 2);
    // A label size of zero hides the grid's own header row and, below, its header column, so that
    // only the cells show.
    EXPECT_EQ(view->table()->GetColLabelSize(), 0);
    EXPECT_EQ(view->table()->GetRowLabelSize(), 0);
    EXPECT_TRUE(view->textView()->IsMultiLine());
    EXPECT_FALSE(view->textView()->IsEditable());
    EXPECT_TRUE(view->answerField()->IsEditable());
    const wxFont heading = view->heading()->GetFont();
    EXPECT_EQ(heading.GetPointSize(), 14);
    EXPECT_EQ(heading.GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_EQ(view->textView()->GetFont().GetPointSize(), 14);
    EXPECT_EQ(view->textView()->GetFont().GetStyle(), wxFONTSTYLE_NORMAL);
    // With this flag, command events from the controls inside the view do not travel on to the
    // window that hosts it.
    EXPECT_TRUE(view->GetExtraStyle() & wxWS_EX_BLOCK_EVENTS);
}

TEST_F(CardViewTest, TheProgramUsesTheMp3PlayerPanel) {
    // The fixture's recording sound registers itself when it is constructed. It is taken out
    // before the second view is built, so that this view gets the player used without a
    // replacement, and it is put back at the end.
    setCardSound(nullptr);
    // Lives on the stack: its destructor takes it off the parent's list of children, so the parent
    // does not delete it a second time.
    karteanschauen_neu real(view->GetParent(), wxID_ANY);
    EXPECT_NE(dynamic_cast<audio::MP3Player*>(real.soundPlayer()), nullptr);
    EXPECT_EQ(real.soundPlayer()->GetId(), kSoundPlayer);
    setCardSound(&sound);
}

// One card and the panes it should leave visible. An empty path means that the card has no such
// medium.
struct Arrangement {
    const char* name;
    std::string picture, meta, text;
    // When set, the text pane stays away even though the card names a text file.
    bool latex;
    bool table;
    // What shows: the windows of the splitters, top to bottom.
    bool picture_shown, text_shown, table_shown;
};

// The table pane shows when the card has prompts, but also when it has neither picture nor text:
// "nothing at all" has no prompts and still expects the table, while "text only" goes without it.
// A metafile takes the picture pane just as a bitmap does.
TEST_F(CardViewTest, ArrangesTheSplittersForEveryCombination) {
    writeMedia("texte/1text1.txt", "Ein Text.\r\n");
    const Arrangement cases[] = {
        {"picture, text, table", "bitmaps/1bild1.png", "", "texte/1text1.txt", false, true, true,
         true, true},
        {"text only", "", "", "texte/1text1.txt", false, false, false, true, false},
        {"text and table", "", "", "texte/1text1.txt", false, true, false, true, true},
        {"picture, text and LaTeX flag", "bitmaps/1bild1.png", "", "texte/1text1.txt", true, false,
         true, false, false},
        {"metafile and table", "", "metafiles/1meta1.emf", "", false, true, true, false, true},
        {"neither picture nor text", "", "", "", false, true, false, false, true},
        {"nothing at all", "", "", "", false, false, false, false, true},
        {"LaTeX text alone", "", "", "texte/1text1.txt", true, true, false, false, true},
    };
    // Each case follows the one before, so re-splitting is checked too.
    for (const Arrangement& c : cases) {
        SCOPED_TRACE(c.name);
        Karte card;
        card.bildVorne = c.picture;
        card.metaVorne = c.meta;
        card.textVorne = c.text;
        card.latex = c.latex;
        if (c.table)
            card.frage = {"Frage", "", "", "", ""};
        show(card, 0);
        wxSplitterWindow* outer = view->outerSplitter();
        wxSplitterWindow* inner = view->innerSplitter();
        const bool upperShown = outer->GetWindow1() == inner;
        // An unsplit wxSplitterWindow keeps its sole window as the first one. The table is
        // therefore Window1 when it stands alone and Window2 when it lies below the inner
        // splitter, and both places have to be compared.
        const bool tableShown =
            outer->GetWindow1() == view->tablePanel() || outer->GetWindow2() == view->tablePanel();
        // Asking the inner splitter alone would not do: when the outer splitter does not hold it,
        // its panes cannot be seen, whatever it still refers to.
        auto innerShows = [&](wxWindow* w) {
            return upperShown && (inner->GetWindow1() == w || inner->GetWindow2() == w);
        };
        EXPECT_EQ(innerShows(view->picturePane()), c.picture_shown);
        EXPECT_EQ(innerShows(view->textPane()), c.text_shown);
        EXPECT_EQ(tableShown, c.table_shown);
        EXPECT_EQ(view->pictureView()->display()->hasBitmap, !c.picture.empty());
        EXPECT_EQ(view->pictureView()->display()->hasMetafile, !c.meta.empty());
    }
    // An empty path stands for no medium and must not be reported as a missing file.
    EXPECT_TRUE(prompter.calls.empty());
}

struct TableCase {
    const char* name;
    std::vector<std::string> frage, feld;
    int side;
    int rowCount; // rows left after deleting those of empty entries
    std::vector<std::pair<std::string, std::string>> rows; // the first rows; the rest empty
};

// The grid has five rows and loses one for each entry of frage whose prompt and answer are both
// empty. Prompts a, "", c, "", "" with answers x, "", z, w, "" lose the second and fifth entry, so
// 5 - 2 = 3 rows stay. A hidden answer still counts: on the front, "" with answer x keeps its row
// but shows it blank. Positions past the end of frage delete nothing, so a single prompt leaves
// all five rows.
TEST_F(CardViewTest, FillsTheTableAndDeletesEmptyRows) {
    const TableCase cases[] = {
        {"front: prompts only",
         {"a", "", "c", "", ""},
         {"", "", "", "", ""},
         0,
         2,
         {{"a", ""}, {"c", ""}}},
        {"back: prompts with answers",
         {"a", "", "c", "", ""},
         {"x", "", "z", "w", ""},
         1,
         3,
         {{"a", "x"}, {"c", "z"}, {"", "w"}}},
        {"front hides the answers", {"", "b"}, {"x", "y"}, 0, 5, {{"", ""}, {"b", ""}}},
        {"answers missing count as empty", {"a", "", "c"}, {"x"}, 1, 4, {{"a", "x"}, {"c", ""}}},
        {"answers past the prompts are not read", {"a"}, {"x", "y", "z"}, 1, 5, {{"a", "x"}}},
        {"more than five rows show five",
         {"1", "2", "3", "4", "5", "6", "7"},
         {},
         0,
         5,
         {{"1", ""}, {"2", ""}, {"3", ""}, {"4", ""}, {"5", ""}}},
        {"umlauts", {"\xE4pfel"}, {"\xD6l"}, 1, 5, {{"\xE4pfel", "\xD6l"}}},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        Karte card;
        card.frage = c.frage;
        card.feld = c.feld;
        show(card, c.side);
        wxGrid* table = view->table();
        // Stops the case on a wrong count, because the loop below would otherwise ask for cells
        // that the grid does not have.
        ASSERT_EQ(table->GetNumberRows(), c.rowCount);
        EXPECT_EQ(table->GetNumberCols(), 2);
        for (int r = 0; r < c.rowCount; ++r) {
            // Rows beyond the listed ones are compared with empty strings, so text left over from
            // the previous case is noticed.
            const auto expected =
                r < int(c.rows.size()) ? c.rows[r] : std::pair<std::string, std::string>();
            // The card holds Windows-1252 bytes: E4 has to reach the cell as the letter ä.
            EXPECT_EQ(table->GetCellValue(r, 0), gui::fromCp1252(expected.first)) << r;
            EXPECT_EQ(table->GetCellValue(r, 1), gui::fromCp1252(expected.second)) << r;
        }
    }
}

// "Das ist ein Satz." / "Zweite Zeile hier." with CR LF: the second line starts at 18.
const char kText[] = "Das ist ein Satz.\r\nZweite Zeile hier.\r\n";

// Gives both sides the same text and the same gaps, so a test can compare front and back by
// changing only the side. The backslash in the path has to lead to the file that the tests write
// with a forward slash.
Karte clozeCard(std::vector<Luecke> gaps) {
    Karte card;
    card.textVorne = card.textHinten = "texte\\1text1.txt"; // as old card files write it
    card.luecken = std::move(gaps);
    return card;
}

struct Style {
    wxColour fg, bg;
};
// Positions count characters of the shown text, where a line break is one character, and not bytes
// of the file, where it is two.
Style styleAt(wxTextCtrl* text, long position) {
    wxTextAttr attr;
    text->GetStyle(position, attr);
    return {attr.GetTextColour(), attr.GetBackgroundColour()};
}

// A gap colours the characters from its start up to, but not including, its end. On the front,
// letters and ground are both cyan and the word cannot be read; on the back the letters turn
// black. A covered gap also turns the text white on white from end + 1: with {5, 9}, character 8
// is cyan, 9 keeps its look and 10 is hidden.
TEST_F(CardViewTest, MarksClozeGapsAndHidesWhatFollowsCoveredGaps) {
    writeMedia("texte/1text1.txt", kText);
    struct Case {
        const char* name;
        std::vector<Luecke> gaps;
        int side;
        // Samples of single characters with the colours expected there, not a description of the
        // whole text.
        std::vector<std::pair<long, Style>> expect;
    };
    const wxColour white = *wxWHITE, black = *wxBLACK;
    // The shown text has 18 + 19 = 37 characters, line breaks included. The gap {30, 500}
    // therefore runs far past the end, and characters 30 and 35 must be coloured all the same.
    const Case cases[] = {
        {"front: gap text cyan on cyan",
         {{4, 7, false}},
         0,
         {{4, {kCyan, kCyan}}, {6, {kCyan, kCyan}}}},
        {"back: gap text black on cyan",
         {{4, 7, false}},
         1,
         {{4, {black, kCyan}}, {6, {black, kCyan}}}},
        {"covered gap hides from end + 1",
         {{5, 9, true}},
         0,
         {{8, {kCyan, kCyan}}, {10, {white, white}}, {25, {white, white}}}},
        {"gap on the second line (a line break counts one)",
         {{18, 24, false}},
         1,
         {{18, {black, kCyan}}, {23, {black, kCyan}}}},
        {"gap running past the end is cut there",
         {{30, 500, false}},
         0,
         {{30, {kCyan, kCyan}}, {35, {kCyan, kCyan}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(clozeCard(c.gaps), c.side);
        // Each CR LF has to arrive as one line feed, or every gap behind the first line would be
        // off by one character per line.
        EXPECT_EQ(view->textView()->GetValue(), "Das ist ein Satz.\nZweite Zeile hier.\n");
        for (const auto& [position, style] : c.expect) {
            const Style got = styleAt(view->textView(), position);
            EXPECT_EQ(got.fg, style.fg) << position;
            EXPECT_EQ(got.bg, style.bg) << position;
        }
        // The target lies two characters behind the start of the first gap, so {4, 7} gives 6.
        EXPECT_EQ(view->scrollTarget(), c.gaps.front().start + 2);
    }
    // Character 9 just behind a covered gap stays as it was.
    show(clozeCard({{5, 9, true}}), 0);
    EXPECT_NE(styleAt(view->textView(), 9).bg, white);
    EXPECT_NE(styleAt(view->textView(), 9).bg, kCyan);
}

// The first three gaps mark nothing: one starts behind the 37 characters, one ends before the text
// begins and one ends before its own start. The first is also a covered gap, yet it must not
// whiten the text, and the valid gap {12, 16} after them is still coloured.
TEST_F(CardViewTest, IgnoresGapsOutsideTheText) {
    writeMedia("texte/1text1.txt", kText);
    show(clozeCard({{500, 510, true}, {-20, -5, false}, {7, 3, false}, {12, 16, false}}), 0);
    EXPECT_EQ(styleAt(view->textView(), 12).bg, kCyan);
    EXPECT_NE(styleAt(view->textView(), 30).bg, *wxWHITE);
    // The target is taken from the first gap in the list even though that gap lies outside the
    // text: 500 + 2 = 502.
    EXPECT_EQ(view->scrollTarget(), 502);
}

TEST_F(CardViewTest, ShowsTheSidePixelsAsTheLearnerSeesThem) {
    // A short text, a gap over "ist" and a covered gap: rendered on the screen.
    writeMedia("texte/1text1.txt", kText);
    Karte card = clozeCard({{4, 7, false}});
    card.bildVorne = card.bildHinten = "bitmaps/1bild1.png";
    card.layoutVorne.zoom = card.layoutHinten.zoom = 0.5;
    // Puts the inner sash low enough for the sample at y = 75 to fall inside the picture pane,
    // below the picture's 50 pixels.
    card.layoutVorne.innensplit = card.layoutHinten.innensplit = 200;
    card.frage = {"oben", "", "unten", "", ""};
    card.feld = {"", "", "", "", ""};

    show(card, 0);
    const wxImage picture = grabClient(view->pictureView()->display());
    // The 200 x 100 picture at zoom 0.5: 100 x 50, red then blue, white around.
    EXPECT_TRUE(isRed(colourAt(picture, 25, 25)));
    EXPECT_TRUE(isBlue(colourAt(picture, 75, 25)));
    EXPECT_TRUE(isWhite(colourAt(picture, 150, 25)));
    EXPECT_TRUE(isWhite(colourAt(picture, 25, 75)));

    const wxImage front = grabClient(view->textView());
    // PositionToCoords answers wxDefaultPosition, which is -1, -1, when it has no coordinates to
    // give; the empty box then fails the check below. A wxRect made from two points includes both
    // corners, so the box is 21 pixels high and reaches one column into character 7. Asking for
    // nine tenths of cyan instead of all of it leaves room for such edges.
    const wxRect gapBox = view->textView()->PositionToCoords(4).x >= 0
                              ? wxRect(view->textView()->PositionToCoords(4),
                                       view->textView()->PositionToCoords(7) + wxPoint(0, 20))
                              : wxRect();
    ASSERT_FALSE(gapBox.IsEmpty());
    const int gapPixels = gapBox.GetWidth() * gapBox.GetHeight();
    // Front: the gap is a plain cyan box; the text before it shows.
    EXPECT_GT(countPixels(front, gapBox, isCyan), gapPixels * 9 / 10);
    EXPECT_GT(countPixels(front, wxRect(0, 0, gapBox.x, 24), isDark), 10);

    show(card, 1);
    const wxImage back = grabClient(view->textView());
    // The box measured on the front is still right here, since both sides show the same text with
    // the same sash positions.
    EXPECT_GT(countPixels(back, gapBox, isDark), 10); // black letters on cyan

    card.luecken = {{4, 7, true}};
    show(card, 1);
    const wxImage covered = grabClient(view->textView());
    // Everything from character 8 on is white on white: no ink on the second line.
    EXPECT_EQ(countPixels(covered, wxRect(0, 30, front.GetWidth(), 30), isDark), 0);
    EXPECT_GT(countPixels(covered, gapBox, isDark), 10);

    // The table: two rows with text, nothing below them.
    const wxImage table = grabClient(view->table());
    // Of the five entries only "oben" and "unten" have text. The other three rows are deleted,
    // which moves "unten" from the third row up to row 1.
    const wxRect row0 = view->table()->CellToRect(0, 0), row1 = view->table()->CellToRect(1, 0);
    EXPECT_GT(countPixels(table, row0, isDark), 10);
    EXPECT_GT(countPixels(table, row1, isDark), 10);
    // Starts three pixels below row 1 to keep that row's lower border out of the count.
    EXPECT_EQ(countPixels(table, wxRect(0, row1.GetBottom() + 3, 200, 40), isDark), 0);
}

TEST_F(CardViewTest, ScrollsTheFirstGapNearTheTopOnce) {
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "Zeile " + std::to_string(i) + "\r\n";
    writeMedia("texte/1text1.txt", text);
    // The offset found in the file's text counts two bytes per line break. The lines before "Zeile
    // 100" take 10 * 9 + 90 * 10 = 990 bytes, and taking off one for each of these 100 lines gives
    // position 890 in the view.
    const long gapStart = long(text.find("Zeile 100")) - 100; // a line break counts one
    Karte card = clozeCard({{int(gapStart), int(gapStart) + 5, false}});
    card.layoutVorne.innensplit = 10;
    show(card, 0);
    wxTextCtrl* textView = view->textView();
    const long line90 = textView->XYToPosition(0, 90);
    ASSERT_TRUE(waitFor([&] { return std::abs(textView->PositionToCoords(line90).y) < 12; }))
        << textView->PositionToCoords(line90).y;
    // The view must have finished its own scrolling first, or it could still pull the text back
    // after the move below.
    ASSERT_TRUE(waitFor([&] { return !view->isScrollingToGap(); }));
    // The learner may scroll elsewhere afterwards: the view does not jump back.
    // GTK scrolls when it is idle, so wait for the move before checking that
    // it stays.
    textView->ShowPosition(0);
    ASSERT_TRUE(waitFor([&] { return textView->PositionToCoords(line90).y > 100; }));
    // Lets pending events run for a while, so that a late scroll back to the gap would show up in
    // the next check.
    processEvents(std::chrono::milliseconds(300));
    EXPECT_GT(textView->PositionToCoords(line90).y, 100);

    // A card without gaps stops the scrolling.
    show(clozeCard({}), 0);
    EXPECT_EQ(view->scrollTarget(), 0);
}

TEST_F(CardViewTest, ShowsTextFilesInAnyEncoding) {
    struct Case {
        const char* name;
        std::string bytes;
        wxString shown;
    };
    // A lone E4 followed by p is not valid UTF-8, which leaves Windows-1252 for the third case.
    // The three bytes EF BB BF in front of a text must not appear as characters, and CR LF and a
    // lone CR both turn into one line feed.
    const Case cases[] = {
        {"UTF-8", "\xC3\xA4pfel\r\n", wxString::FromUTF8("äpfel\n")},
        {"UTF-8 with BOM", "\xEF\xBB\xBF\xC3\xB6l", wxString::FromUTF8("öl")},
        {"Windows-1252", "\xE4pfel\r\n", wxString::FromUTF8("äpfel\n")},
        {"lone CR", "a\rb", "a\nb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeMedia("texte/1text1.txt", c.bytes);
        show(clozeCard({}), 0);
        EXPECT_EQ(view->textView()->GetValue(), c.shown);
    }
    // Bytes that are no text in any encoding still show, NUL included.
    writeMedia("texte/1text1.txt", std::string("ab\0cd\x81\x8D\xFF", 8));
    show(clozeCard({{3, 5, false}}), 0);
    // Eight bytes must give eight characters, although 81 and 8D stand for nothing in Windows-1252
    // and a NUL would end a C string. If one were dropped, the gap at 3, which is the c behind the
    // NUL, would colour the wrong character.
    EXPECT_EQ(view->textView()->GetLastPosition(), 8);
    EXPECT_EQ(styleAt(view->textView(), 3).bg, kCyan);
}

TEST_F(CardViewTest, ReportsDamagedMediaAndShowsTheCardAnyway) {
    writeMedia("texte/1text1.txt", "Vorher");
    // Shown first so that the text view holds something which the unreadable file further down
    // must leave in place.
    show(clozeCard({}), 0);

    // A PNG begins with an 8 byte signature and a 25 byte header chunk. Both fit into the 60 bytes
    // kept, so the file still starts as a PNG and breaks off later.
    writeMedia("bitmaps/kaputt.png", readBytes(RealFiles::get().png).substr(0, 60));
    std::string badMeta = readBytes(RealFiles::get().emfHalves);
    // Offset 40 is where the signature of an EMF header begins, so the changed byte makes the file
    // invalid while its length stays the same.
    badMeta[40] = 'X';
    writeMedia("metafiles/kaputt.emf", badMeta);
    Karte card;
    card.bildVorne = "bitmaps/kaputt.png";
    card.metaVorne = "metafiles/kaputt.emf";
    // A folder where the text file should be: there, but not readable as a file.
    std::filesystem::create_directories(folder + "/texte/ordner.txt");
    card.textVorne = "texte/ordner.txt";
    card.frage = {"Frage"};
    show(card, 0);

    const auto errors = prompter.texts_of("error");
    // Three separate messages are expected in the order picture, metafile, text. Asserting the
    // count keeps the indexing below within the list.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_TRUE(errors[0].Contains("kaputt.png"));
    EXPECT_EQ(errors[1], "Fehlerhafte Metadatei!");
    EXPECT_TRUE(errors[2].Contains("ordner.txt"));
    // The invalid metafile is what the picture view holds; it draws white.
    EXPECT_TRUE(view->pictureView()->display()->hasMetafile);
    EXPECT_FALSE(view->pictureView()->display()->metafile.isValid());
    // A text file that cannot be read leaves the text view as it was.
    EXPECT_EQ(view->textView()->GetValue(), "Vorher");
    EXPECT_EQ(view->table()->GetCellValue(0, 0), "Frage");
}

// Showing a front raises the count of pictures taken ahead by one, also for the XPM, which is then
// decoded when the back is shown. A damaged picture adds nothing to the count of those decoded on
// showing and still has to be reported, so the failure met ahead must be kept until the back
// appears.
TEST_F(CardViewTest, TheBacksPictureIsDecodedWhileTheFrontIsShownAndShownAsTheFileIs) {
    const std::string xpm = "/* XPM */\nstatic const char* p[] = {\"3 2 1 1\", \"a c #00FF00\", "
                            "\"aaa\", \"aaa\"};\n";
    struct Case {
        const char* name;
        std::string bytes;      // of the back's picture when the front is shown
        std::string replacedBy; // then, if not empty
        int decodedWhenShown;   // pictures decoded when the back is shown
        bool reported;          // an error names the file
    };
    const std::string png = readBytes(RealFiles::get().png);
    const Case cases[] = {
        {"JPEG", readBytes(RealFiles::get().jpeg), "", 0, false},
        {"replaced after the front was shown", png, xpm, 1, false},
        {"damaged", png.substr(0, 60), "", 0, true},
        {"XPM, which only the window's thread decodes", xpm, "", 1, false},
    };
    karteanschauen_neu* backView = new karteanschauen_neu(view->GetParent(), wxID_ANY);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        prompter.calls.clear();
        // The name has no extension, so the format has to be found from the content. The index
        // gives every case a path of its own, away from pictures decoded for earlier cases.
        const std::string name = "bitmaps/hinten" + std::to_string(i);
        writeMedia(name, c.bytes);
        Karte card;
        card.frage = {"Frage"};
        card.bildHinten = name;
        // The counters run on from case to case, so only the differences to this snapshot mean
        // anything.
        const PicturesAhead::Counts before = picturesAhead().counts();
        show(card, 0);
        EXPECT_EQ(picturesAhead().counts().ahead, before.ahead + 1);
        // A picture decoded from the old content must not be shown. The changed file calls for a
        // fresh decoding, which is the 1 expected for this case.
        if (!c.replacedBy.empty()) {
            writeMedia(name, c.replacedBy);
            // Another size and time, also where the clock is coarse.
            std::filesystem::last_write_time(folder + "/" + name,
                                             std::filesystem::file_time_type::clock::now() +
                                                 std::chrono::seconds(5));
        }
        // Calls the second view directly because the fixture's show always uses the first one,
        // which keeps showing the front meanwhile.
        backView->showCard(card, 1, wxString::FromUTF8(folder));
        EXPECT_EQ(picturesAhead().counts().now, before.now + c.decodedWhenShown);
        const auto errors = prompter.texts_of("error");
        ASSERT_EQ(errors.size(), c.reported ? 1u : 0u);
        const editing::wxImageDisplay* shown = backView->pictureView()->display();
        if (c.reported) {
            EXPECT_TRUE(errors[0].Contains(wxString::FromUTF8(name)));
            EXPECT_FALSE(shown->bitmap.IsOk());
            continue;
        }
        wxImage expected;
        ASSERT_TRUE(expected.LoadFile(wxString::FromUTF8(folder + "/" + name)));
        ASSERT_TRUE(shown->hasBitmap);
        const wxImage pixels = shown->bitmap.ConvertToImage();
        // Equal sizes are a condition for the comparison below, which reads width * height * 3
        // bytes, one each for red, green and blue, from both images.
        ASSERT_EQ(pixels.GetSize(), expected.GetSize());
        EXPECT_EQ(0, std::memcmp(pixels.GetData(), expected.GetData(),
                                 std::size_t(expected.GetWidth()) * expected.GetHeight() * 3));
    }
    backView->Destroy();
}

TEST_F(CardViewTest, ABackPictureThatIsNoFileOrLeadsOutOfTheFolderIsNotDecodedAhead) {
    std::filesystem::create_directories(folder + "/bitmaps");
    // Opening a FIFO for reading waits until somebody opens it for writing. Nobody does here, so
    // code that simply opened the path would hang.
    ASSERT_EQ(::mkfifo((folder + "/bitmaps/fifo.png").c_str(), 0600), 0);
    // The link leads to a file that exists, so this case differs from a picture that is merely
    // missing.
    std::filesystem::create_symlink("/etc/passwd", folder + "/bitmaps/aussen.png");
    karteanschauen_neu* backView = new karteanschauen_neu(view->GetParent(), wxID_ANY);
    for (const char* stored : {"bitmaps/fifo.png", "bitmaps/aussen.png", "../../../etc/passwd"}) {
        SCOPED_TRACE(stored);
        prompter.calls.clear();
        Karte card;
        card.frage = {"Frage"};
        card.bildHinten = stored;
        const int ahead = picturesAhead().counts().ahead;
        show(card, 0);
        EXPECT_EQ(picturesAhead().counts().ahead, ahead);
        // Shown, the side says why it has no picture, as it did before.
        backView->showCard(card, 1, wxString::FromUTF8(folder));
        EXPECT_EQ(prompter.texts_of("error").size(), 1u);
    }
    backView->Destroy();
}

TEST_F(CardViewTest, MissingMediaShowGreyPlaceholdersAndAreReportedOncePerPath) {
    Karte card;
    card.bildVorne = "bitmaps/weg.png";
    card.textHinten = "texte/weg.txt";
    card.soundVorne = "klaenge/weg.mp3";
    card.frage = {"Frage"};
    show(card, 0);
    show(card, 0); // a second click on the same card

    auto errors = prompter.texts_of("error");
    // The card names three missing files, but the text belongs to the back and is not reported
    // before that side is shown. Showing the front twice adds nothing, since each path is reported
    // once.
    ASSERT_EQ(errors.size(), 2u) << "one message per missing file";
    EXPECT_EQ(errors[0], wxString::FromUTF8("Die Datei \"") + wxString::FromUTF8(folder) +
                             "/bitmaps/weg.png\" fehlt.");
    EXPECT_TRUE(errors[1].Contains("klaenge/weg.mp3"));
    EXPECT_TRUE(errors[1].EndsWith("fehlt."));

    // The picture is a grey placeholder.
    const auto* display = view->pictureView()->display();
    ASSERT_TRUE(display->hasBitmap);
    const wxImage placeholder = display->bitmap.ConvertToImage();
    EXPECT_EQ(
        wxColour(placeholder.GetRed(3, 3), placeholder.GetGreen(3, 3), placeholder.GetBlue(3, 3)),
        wxColour(200, 200, 200));
    // Nothing can play: the player is disabled, the path stands below it.
    EXPECT_FALSE(view->soundPlayer()->IsEnabled());
    EXPECT_TRUE(view->missingSound()->IsShown());
    EXPECT_TRUE(view->missingSound()->GetLabel().Contains("klaenge/weg.mp3"));
    // Orders such as a stop may be recorded for a missing file, but never a play.
    for (const auto& call : sound.log.calls)
        EXPECT_NE(call, "play");

    show(card, 1);
    errors = prompter.texts_of("error");
    // The list was not cleared: two messages from the front and one for the back's text.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_TRUE(errors[2].Contains("texte/weg.txt"));
    EXPECT_TRUE(view->textView()->IsShownOnScreen());
    EXPECT_TRUE(view->textView()->GetValue().StartsWith("Datei fehlt:"));
    EXPECT_TRUE(view->textView()->GetValue().Contains("texte/weg.txt"));

    // Once the sound is there, the player works again.
    writeMedia("klaenge/weg.mp3", "mp3");
    // The disk is looked at again on each showing, so a path once reported as missing does not
    // keep the player disabled.
    show(card, 0);
    EXPECT_TRUE(view->soundPlayer()->IsEnabled());
    EXPECT_FALSE(view->missingSound()->IsShown());
    // The picture is still missing at this point, but its path has been reported before, so the
    // count stays at three.
    EXPECT_EQ(prompter.texts_of("error").size(), 3u);
}

TEST_F(CardViewTest, StartsTheSideSound) {
    writeMedia("klaenge/1sound1.mp3", "mp3");
    writeMedia("klaenge/1sound1.Mp3", "mp3");
    writeMedia("klaenge/1sound1.wav", "RIFF");
    struct Case {
        const char* name;
        std::string sound;
        std::vector<std::string> calls;
    };
    const std::string at = folder + "/klaenge/";
    // The ending picks the way: mp3 and MP3 go to the player panel, while Mp3 and wav go to
    // playOther. For the panel the order counts, since the stop has to come before the new file is
    // set and played. A missing MP3 gets the stop alone, and a card without a sound gives no order
    // at all.
    const Case cases[] = {
        {"mp3", "klaenge\\1sound1.mp3", {"stop", "set " + at + "1sound1.mp3", "play"}},
        {"missing mp3", "klaenge/fehlt.MP3", {"stop"}},
        {"mixed case is no mp3", "klaenge/1sound1.Mp3", {"other " + at + "1sound1.Mp3"}},
        {"wave file", "klaenge/1sound1.wav", {"other " + at + "1sound1.wav"}},
        {"no sound", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sound.log.calls.clear();
        Karte card;
        card.soundVorne = c.sound;
        show(card, 0);
        EXPECT_EQ(sound.log.calls, c.calls);
        // The player shows for every card that names a sound, even if the file is missing or is
        // played by other means.
        EXPECT_EQ(view->soundPlayer()->IsShown(), !c.sound.empty());
    }
}

TEST_F(CardViewTest, ShowsHeadingAndAnswerFieldOnlyWhenAsked) {
    // The literal is split because b and e are hexadecimal digits and would otherwise be read as
    // part of the escape before them.
    Karte card = CardBuilder()
                     .heading("\xDC"
                              "berschrift")
                     .checkInput(true);
    show(card, 0);
    EXPECT_TRUE(view->heading()->IsShown());
    EXPECT_EQ(view->heading()->GetLabel(), wxString::FromUTF8("Überschrift"));
    // Measured again once its font is in effect: the label is not cut off.
    EXPECT_TRUE(waitFor([&] {
        return view->heading()->GetSize().x >= view->heading()->GetBestSize().x &&
               view->heading()->GetSize().y >= view->heading()->GetBestSize().y;
    }));
    EXPECT_TRUE(view->answerField()->IsShown());
    // An empty card after a full one: heading and answer field have to be hidden again, not just
    // left unset.
    show(Karte(), 1);
    EXPECT_FALSE(view->heading()->IsShown());
    EXPECT_FALSE(view->answerField()->IsShown());
}

TEST_F(CardViewTest, AppliesAndReportsItsLayout) {
    writeMedia("texte/1text1.txt", kText);
    Karte card = clozeCard({});
    card.bildHinten = "bitmaps/1bild1.png";
    card.frage = {"a"};
    card.layoutHinten.zoom = 0.5;
    card.layoutHinten.originX = 10;
    card.layoutHinten.originY = -20;
    card.layoutHinten.innensplit = 120;
    card.layoutHinten.aussensplit = 300;
    card.layoutHinten.weite = 420;
    card.layoutHinten.hoehe = 560;
    card.layoutHinten.posX = 7;
    show(card, 1);
    const SeitenLayout got = view->currentLayout();
    EXPECT_EQ(got.zoom, 0.5);
    EXPECT_EQ(got.originX, 10);
    EXPECT_EQ(got.originY, -20);
    EXPECT_EQ(got.innensplit, 120);
    EXPECT_EQ(got.aussensplit, 300);
    EXPECT_EQ(got.weite, 420);
    EXPECT_EQ(got.hoehe, 560);
    // The card asked for 7, but the view reports zero for both coordinates, so its answer does not
    // carry the stored position.
    EXPECT_EQ(got.posX, 0);
    EXPECT_EQ(got.posY, 0);

    // Sizes from a damaged card file are kept to what a window can be.
    SeitenLayout odd;
    odd.weite = -5;
    odd.hoehe = 2000000000;
    odd.zoom = -1;
    view->applyLayout(odd);
    // The image itself is not used; the call takes the display through a grab at zoom -1 before
    // the layout is read back.
    grabClient(view->pictureView()->display());
    // The zoom comes back as it was given and is not corrected.
    EXPECT_EQ(view->currentLayout().zoom, -1);
}

TEST_F(CardViewTest, SmallPanesKeepTheirSashesAndShowPartOfTheirScrolledControls) {
    writeMedia("texte/1text1.txt", kText);
    // Sash positions that leave very little room: 5 and 40 give the picture 5 pixels and the text
    // about 35, while 20 and 30 leave the text about 10.
    const struct {
        int innensplit, aussensplit, hoehe;
    } cases[] = {{5, 40, 300}, {200, 230, 300}, {20, 30, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.innensplit << " " << c.aussensplit);
        Karte card = clozeCard({});
        card.bildVorne = "bitmaps/1bild1.png";
        card.frage = {"a", "b", "c", "d", "e"};
        card.layoutVorne.innensplit = c.innensplit;
        card.layoutVorne.aussensplit = c.aussensplit;
        card.layoutVorne.weite = 300;
        card.layoutVorne.hoehe = c.hoehe;
        show(card, 0);
        EXPECT_EQ(view->currentLayout().innensplit, c.innensplit);
        EXPECT_EQ(view->currentLayout().aussensplit, c.aussensplit);
        for (wxWindow* scrolled :
             {static_cast<wxWindow*>(view->textView()), static_cast<wxWindow*>(view->table()),
              static_cast<wxWindow*>(view->pictureView())}) {
            // The controls stay at least 60 by 60 pixels and are cut off by a smaller pane instead
            // of shrinking with it. That is how a sash at 5 can stay where the card put it.
            EXPECT_GE(scrolled->GetSize().x, 60);
            EXPECT_GE(scrolled->GetSize().y, 60);
        }
    }
}

} // namespace
} // namespace vokabrix::display::test
