// "Kartei prüfen…" on card file folders made by the program: what the report
// says, what its two actions change (and what they leave alone), and that
// vokabrix-cli prints the same report.

#include "CardEntrySupport.h"
#include "GapCardFixture.h"
#include "RealFiles.h"

#include "app/CheckReportDialog.h"
#include "app/DefaultTex.h"
#include "check/ReportText.h"
#include "check/UnusedFiles.h"
#include "common/AtomicFile.h"
#include "common/ProcessRunner.h"
#include "editing/EingabeLueckentext.h"
#include "editing/core/PdfLatexRenderer.h"
#include "editing/textloader.h"
#include "export/BoundingBox.h"
#include "model/CardFileLock.h"
#include "model/GapCards.h"
#include "model/RecoveryCopy.h"
#include "model/RecoveryFormat.h"
#include "support/ModalDriver.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <csignal>
#include <ctime>
#include <map>
#include <sstream>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vokabrix::test {
namespace {

namespace ids = app::ids;
namespace check_ids = app::check_ids;

// Takes UTF-8 bytes, as the German literals here are; wxString::FromUTF8 gives an empty string for
// bytes that are not valid UTF-8.
wxString u8(const std::string& s) {
    return wxString::FromUTF8(s);
}

// The lines of a report section, from its heading to the next empty line.
std::vector<std::string> section(const wxString& report, const std::string& title) {
    std::vector<std::string> lines;
    std::istringstream in(report.utf8_string());
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (!inside) {
            // The heading is matched with its colon, since the count or "keine" follows on the
            // same line. It becomes element 0, so a section without entries gives one line, and a
            // report without the heading gives an empty vector.
            inside = line.starts_with(title + ":");
            if (inside)
                lines.push_back(line);
        } else if (line.empty()) {
            break;
        } else {
            lines.push_back(line);
        }
    }
    return lines;
}

// The part must lie within one line; text that runs across a line break is not found.
bool holds(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos)
            return true;
    return false;
}

// Every file below folder with its bytes.
std::map<std::string, std::string> filesBelow(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // The status of the entry itself is asked, not that of a link's target, so links, pipes and
    // folders get no entry. Keys are relative paths such as "bitmaps/alt.png", which lets two
    // listings be compared key by key.
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (fs::is_regular_file(e.symlink_status()))
            files[fs::relative(e.path(), folder).string()] = readFile(e.path());
    return files;
}

// A save killed while it writes: the writer's temporary file stays beside the
// card file, its process gone.
void killSaveWhileWriting(const fs::path& cardFile) {
    // The child stops itself inside the writer callback, after handing over the first bytes and
    // before the writer could finish. SIGKILL then ends it without a chance to clean up.
    const pid_t pid = ::fork();
    if (pid == 0) {
        writeFileAtomically(cardFile.string(),
                            [](const AtomicSink& sink) {
                                sink("<maxNumber>0</maxNumber>");
                                ::raise(SIGSTOP);
                                return true;
                            },
                            {false});
        ::_exit(0);
    }
    // WUNTRACED makes waitpid return for a stopped child as well as for an ended one; without it
    // the parent would wait forever for a child that merely stands still.
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status));
    ::kill(pid, SIGKILL);
    // Collects the killed child, so that its process id no longer belongs to a zombie when the
    // leftovers are examined.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
}

// The program path goes in front of the arguments. The program runs as a process of its own, so a
// card file held open by the window of this test process counts for it as open in another program.
ProcessResult runCli(std::vector<std::string> args) {
    args.insert(args.begin(), VOKABRIX_CLI);
    ProcessOptions options;
    options.captureOutput = true;
    return PosixProcessRunner().run(args, options);
}

// Drives the check dialog and keeps what it showed. A test first makes or opens a card file, which
// settles folder_, then lays files below it with put, queues the replies to later questions in
// prompter_, and calls runCheck, which appends to shown. Replies have to be queued before the
// command that asks for them, because the command does not return until its dialogs are done.
class CheckCommandTest : public GapCardFixture {
protected:
    // The state of the dialog at one moment, copied out because the tests look at it after the
    // dialog has been closed.
    struct Shown {
        wxString summary;
        wxString report;
        bool moveEnabled = false;
        bool unifyEnabled = false;
    };

    // A new card file made by "Neu" in root_/kartei, holding the cards, saved.
    void newCardFile(const std::vector<Karte>& cards) {
        // folder_ is set before anything else here, since put and the tests build their paths on
        // it.
        folder_ = root_ / "kartei";
        fs::create_directories(folder_);
        prompter_.files = {wx(folder_ / "k.lrn")};
        command(ids::kNew);
        ASSERT_TRUE(window().loaded());
        for (const Karte& card : cards)
            window().kartei().addCard(card);
        // The cards went straight into the model, past the window's own commands, so the window is
        // told of the change before the save. The check after the save makes sure a test starts
        // from an unmodified card file.
        window().cardsChanged();
        command(ids::kSave);
        ASSERT_FALSE(window().modified());
    }
    // Creates the folders on the way, so a path like "klaenge/diktat4/sound0.mp3" needs no
    // preparation. The path is taken relative to folder_.
    void put(const std::string& relative, const std::string& bytes) {
        fs::create_directories((folder_ / relative).parent_path());
        ASSERT_TRUE(writeFileAtomically((folder_ / relative).string(), bytes, {false}));
    }

    // "Kartei prüfen…": the buttons are pressed in turn, the report noted
    // before the first and after each, then "Schließen".
    void runCheck(std::vector<int> presses = {}) {
        // The driver has to be set up before the command: the command opens a modal dialog and
        // returns after it is closed, so the steps run from inside the dialog.
        ModalDriver driver;
        driver.then([this, presses](wxDialog& d) {
            auto& report = dynamic_cast<app::CheckReportDialog&>(d);
            const auto note = [&] {
                // One entry is noted before the first press and one after each press, so shown
                // grows by the number of presses plus one: shown[0] is the untouched report and
                // shown[1] the state after the first button.
                shown.push_back({report.summary()->GetLabel(), report.reportView()->GetValue(),
                                 report.moveButton()->IsEnabled(),
                                 report.unifyButton()->IsEnabled()});
            };
            note();
            for (int id : presses) {
                pressButton(d, id);
                note();
            }
            pressButton(d, wxID_CLOSE);
        });
        command(ids::kCheckCardFile);
        // Both checks are needed: the first fails if the dialog did not come up, the second if
        // some other dialog did.
        EXPECT_TRUE(driver.finished());
        EXPECT_EQ(driver.unexpected, 0);
    }

    // Grows with each runCheck and is not cleared between calls, so a test that ran the check
    // twice would find the second run behind the first.
    std::vector<Shown> shown;
};

// A card naming the file as the medium its name ends in.
Karte cardNaming(const std::string& name, const std::string& stored) {
    Karte card = CardBuilder().name(name);
    // The ending alone picks the field, and a name with any other ending counts as a picture:
    // "temp.png" and "bitmaps/16bild1.gif" both land in bildVorne.
    if (stored.ends_with(".emf"))
        card.metaVorne = stored;
    else if (stored.ends_with(".txt"))
        card.textVorne = stored;
    else if (stored.ends_with(".mp3"))
        card.soundVorne = stored;
    else
        card.bildVorne = stored;
    return card;
}

// Runs one check over 26 cards, each naming one file, and compares the report case by case. In the
// text cases, the bytes 0x81 and 0x90 have no character in Windows-1252 and do not form UTF-8
// either, while 0xFC 0xDF are "üß" in Windows-1252, so one file is a finding and the other is not.
TEST_F(CheckCommandTest, BrokenMediaAreReportedAndWhatIsNoFileIsNeitherFollowedNorRead) {
    const RealFiles& real = RealFiles::get();
    const std::string jpeg = readFile(real.jpeg), png = readFile(real.png);
    const std::string bmp = readFile(real.bmp);
    // The header of a PNG wider than the card view shows.
    std::string hugePng = png;
    // Bytes 16 to 23 of a PNG hold width and height, big-endian: 0x4e21 is 20001 and 0x0a is 10,
    // the numbers in the expected text. The length 8 is given because the zero bytes would
    // otherwise end the string at once.
    hugePng.replace(16, 8, std::string("\0\0\x4e\x21\0\0\0\x0a", 8));
    const std::string emf = readFile(real.emfHalves), mp3 = mp3Bytes();
    // A frame header cut in two by bytes that belong to no frame.
    const std::string splicedMp3 =
        mp3.substr(0, mp3.size() / 2) + std::string(300, '\x55') + mp3.substr(mp3.size() / 2);
    // A marker, not content: the two cases that carry it are left out when files are written and
    // get a pipe and a link further down.
    const std::string noFile = "<FIFO or link>";
    // Empty bytes can mean two things, and the reason decides: with "Die Datei fehlt." no file is
    // written, with "Die Datei ist leer." a file of zero bytes is.
    struct Case {
        std::string stored;
        std::string bytes;  // none: missing
        std::string reason; // "": no finding
    } cases[] = {
        {"bitmaps/1bild1.png", {}, "Die Datei fehlt."},
        {"bitmaps/2bild1.jpg", jpeg.substr(0, jpeg.size() / 2),
         "Das JPEG-Bild ist unvollständig oder beschädigt."},
        {"bitmaps/3bild1.png", jpeg,
         "Die Datei ist nach ihrem Namen ein PNG-Bild, enthält aber ein JPEG-Bild."},
        {"bitmaps/4bild1.png", png.substr(0, png.size() - 20),
         "Das PNG-Bild ist unvollständig oder beschädigt."},
        {"klaenge/5sound1.mp3", noFile,
         "Das ist eine Pipe (FIFO), keine Datei; sie wird nicht gelesen."},
        {"texte/6text1.txt", noFile,
         "liegt außerhalb des Kartei-Ordners und wird nicht verwendet."},
        {"klaenge/7sound1.mp3", splicedMp3, "Die MP3-Rahmen folgen nicht lückenlos aufeinander"},
        {"klaenge/8sound1.mp3", png, "Die Datei ist keine MP3-Datei (kein gültiger MP3-Rahmen)."},
        {"texte/9text1.txt",
         "Stra\x81\x90"
         "e",
         "Der Text ist weder UTF-8 noch Windows-1252."},
        {"texte/10text1.txt", std::string("ab\0cd", 5),
         "Die Datei enthält Nullbytes und ist keine Textdatei."},
        {"metafiles/11meta1.emf", emf.substr(0, emf.size() / 2),
         "Die Metafile-Zeichnung ist beschädigt (ihre Datensätze passen nicht in die Datei)."},
        {"metafiles/12meta1.emf", png, "Die Datei ist keine Metafile-Zeichnung (EMF)."},
        {"bitmaps/13bild1.png", std::string(), "Die Datei ist leer."},
        // Whole files of every kind: no finding.
        {"bitmaps/14bild1.png", png, ""},
        {"bitmaps/15bild1.jpg", jpeg, ""},
        {"bitmaps/16bild1.gif", readFile(real.gif), ""},
        {"metafiles/17meta1.emf", emf, ""},
        {"texte/18text1.txt",
         "Gr\xFC\xDF"
         "e",
         ""},
        {"texte/19text1.txt", u8("Grüße").utf8_string(), ""},
        {"texte/20text1.txt", std::string("\xFF\xFEG\0r\0\xFC\0", 8), ""},
        {"klaenge/21sound1.mp3", mp3, ""},
        // A recording stopped hard: the last frame is cut short.
        {"klaenge/22sound1.mp3", mp3.substr(0, mp3.size() - 100), ""},
        // Named by a card, so no leftover of the LaTeX rendering.
        {"temp.png", png, ""},
        // Pictures of older card files, and what the card view refuses.
        {"bitmaps/24bild1.bmp", bmp, ""},
        {"bitmaps/25bild1.bmp", bmp.substr(0, bmp.size() / 2),
         "Das BMP-Bild ist unvollständig oder beschädigt."},
        {"bitmaps/26bild1.png", hugePng, "ist zu groß: 20001 × 10 Pixel"},
    };
    std::vector<Karte> cards;
    // The position in the table gives both the name and the row of the card: the third case
    // becomes card "3" in row 3, which the expected "(Zeile 3)" relies on.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        cards.push_back(cardNaming(std::to_string(i + 1), cases[i].stored));
    newCardFile(cards);
    for (const Case& c : cases)
        if (c.reason != "Die Datei fehlt." && c.bytes != noFile)
            put(c.stored, c.bytes);
    const fs::path outside = root_ / "draussen";
    fs::create_directories(outside);
    ASSERT_TRUE(writeFileAtomically((outside / "text.txt").string(), "lesbar", {false}));
    // The link and the pipe come after the loop above because neither call creates folders; texte
    // and klaenge exist by now through the other cases.
    fs::create_symlink(outside / "text.txt", folder_ / "texte/6text1.txt");
    ASSERT_EQ(::mkfifo((folder_ / "klaenge/5sound1.mp3").c_str(), 0600), 0);

    // Nothing opens the FIFO or the file behind the link.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Non-blocking, so that reading an empty event queue fails at once instead of hanging. The
    // watches are added after the test's own writes, which would otherwise show up as events of
    // the check.
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, (outside / "text.txt").c_str(), IN_OPEN | IN_ACCESS), 0);
    ASSERT_GE(::inotify_add_watch(watch, (folder_ / "klaenge/5sound1.mp3").c_str(), IN_OPEN), 0);
    runCheck();
    char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "an event: something was opened";
    // Reads the outside file on purpose. The events this causes must arrive in the next read;
    // without that proof, a watch that sees nothing at all would pass the check above too.
    EXPECT_EQ(readFile(outside / "text.txt"), "lesbar");
    EXPECT_GT(::read(watch, events, sizeof events), 0) << "the watch sees an open";
    ::close(watch);

    ASSERT_EQ(shown.size(), 1u);
    const auto problems = section(shown[0].report, "Fehlende oder beschädigte Medien");
    std::size_t findings = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].stored);
        // The closing quote and the row number keep names apart that begin alike: the text for
        // card "1" does not match the line of card "10".
        const std::string card =
            "Karte \u201E" + std::to_string(i + 1) + "\u201C (Zeile " + std::to_string(i + 1) + ")";
        // Checked in both directions: a case with a reason must be listed with its path and its
        // card, a case without one must not appear in the section at all.
        EXPECT_EQ(holds(problems, "  " + cases[i].stored), !cases[i].reason.empty());
        EXPECT_EQ(holds(problems, card + ":"), !cases[i].reason.empty());
        if (!cases[i].reason.empty()) {
            EXPECT_TRUE(holds(problems, cases[i].reason));
            ++findings;
        }
    }
    // The expected count comes from the table, at present 15 of the 26 cases. The summary must
    // show the same number, so no other section may add a finding of its own.
    EXPECT_EQ(problems.front(), "Fehlende oder beschädigte Medien: " + std::to_string(findings));
    EXPECT_EQ(shown[0].summary, u8(std::to_string(findings) + " Befunde, Einzelheiten unten."));
    EXPECT_FALSE(shown[0].moveEnabled);
    EXPECT_FALSE(shown[0].unifyEnabled);
    // The pipe, the link and temp.png are named by cards, so none of them counts as unused,
    // whatever state it is in.
    EXPECT_EQ(section(shown[0].report, "Unbenutzte Dateien und Reste"),
              std::vector<std::string>{"Unbenutzte Dateien und Reste: keine"});
    EXPECT_FALSE(window().modified());

    // "Datei": the item at the end of the group above "Ende" (after the word
    // lists), enabled once a card file is open.
    wxMenu* file = window().GetMenuBar()->GetMenu(0);
    int at = -1;
    for (int i = 0; i < int(file->GetMenuItemCount()); ++i)
        if (file->FindItemByPosition(i)->GetId() == ids::kCheckCardFile)
            at = i;
    // Zero is refused along with "not found", since the item before this one is looked up next.
    ASSERT_GT(at, 0);
    EXPECT_EQ(file->FindItemByPosition(at)->GetItemLabelText(), u8("Kartei prüfen…"));
    EXPECT_EQ(file->FindItemByPosition(at - 1)->GetId(), ids::kExportWordList);
    EXPECT_TRUE(file->FindItemByPosition(at + 1)->IsSeparator());
    EXPECT_EQ(file->FindItemByPosition(at + 2)->GetId(), ids::kExit);
    EXPECT_TRUE(enabled(ids::kCheckCardFile));
}

TEST_F(CheckCommandTest, ClozeDictationAndReversedCardsShareTheirFilesOnPurposeCopiesDoNot) {
    openCardFile(1);
    ASSERT_TRUE(runCommand<editing::EingabeLueckentext>(
        ids::kNewCloze, [&](editing::EingabeLueckentext& d) {
            d.textPanel()->textCtrl()->SetValue("Der Hund bellt laut.");
            // Selections run from the first character to the one after the last: in "Der Hund
            // bellt laut." 4 to 8 is "Hund" and 9 to 14 is "bellt".
            d.textPanel()->textCtrl()->SetSelection(4, 8);
            click(&d, editing::cloze_ids::kAdd);
            d.textPanel()->textCtrl()->SetSelection(9, 14);
            click(&d, editing::cloze_ids::kAdd);
            click(&d, wxID_OK);
        }));
    ASSERT_EQ(window().kartei().size(), 3u); // two gaps and the card with both
    // A dictation of two sentences, as its command makes it.
    std::int32_t next = window().nextCardNumber();
    const std::string text = gapTextPath(next);
    const std::string folder = dictationFolder(std::to_string(next));
    const std::vector<std::string> sounds = {folder + "/sound0.mp3", folder + "/sound1.mp3"};
    ASSERT_TRUE(writeCardText(folder_.string(), text, "Eins. Zwei."));
    for (const std::string& s : sounds)
        put(s, mp3Bytes());
    for (const Karte& card : dictationCards(text, {{0, 6, true}, {5, 11, true}}, sounds, next))
        window().kartei().addCard(card);
    Karte picture = CardBuilder().name(std::to_string(next));
    picture.bildVorne = "bitmaps/" + std::to_string(next) + "bild1.png";
    picture.soundHinten = "klaenge/" + std::to_string(next) + "sound2.mp3";
    put(picture.bildVorne, readFile(RealFiles::get().png));
    put(picture.soundHinten, mp3Bytes());
    window().kartei().addCard(picture);
    window().cardsChanged();
    window().refreshGrid();
    // Every card gets its reversed twin, then the picture card is copied.
    command(ids::kAddReversed);
    // Rows 0 to 2 hold the cloze cards and 3 and 4 the dictation, so the picture card is in row 5.
    // Reversing doubles the 6 cards to 12, and the pasted copy makes 13.
    const int pictureRow = 5;
    ASSERT_EQ(window().kartei().cardAt(pictureRow)->bildVorne, picture.bildVorne);
    window().grid()->SelectRow(pictureRow);
    command(ids::kCopy);
    window().grid()->SelectRow(0);
    command(ids::kPaste);
    ASSERT_EQ(window().kartei().size(), 13u);

    runCheck();
    ASSERT_EQ(shown.size(), 1u);
    // Only the two files of the copied card may be listed. The cloze and dictation cards share
    // their text, and the twins name the files of their originals, yet none of that is a finding.
    // Pasting at the top moves the other cards down by one, and rows count from 1 in the report,
    // so the card at index 5 is "Zeile 7". The twin has its sides swapped, which turns "Bild
    // vorne" into "Bild hinten".
    const auto shared = section(shown[0].report, "Dateien, die mehrere Karten nennen");
    const std::string card = "Karte \u201E" + picture.name + "\u201C";
    // The copy (row 1), the card (row 7) and its twin (row 13).
    EXPECT_EQ(shared, (std::vector<std::string>{
                          "Dateien, die mehrere Karten nennen: 2",
                          "  " + picture.bildVorne,
                          "    " + card + " (Zeile 1): Bild vorne",
                          "    " + card + " (Zeile 7): Bild vorne",
                          "    " + card + " (Zeile 13): Bild hinten",
                          "  " + picture.soundHinten,
                          "    " + card + " (Zeile 1): Sound hinten",
                          "    " + card + " (Zeile 7): Sound hinten",
                          "    " + card + " (Zeile 13): Sound vorne",
                      }));
    EXPECT_EQ(section(shown[0].report, "Fehlende oder beschädigte Medien"),
              std::vector<std::string>{"Fehlende oder beschädigte Medien: keine"});
}

TEST_F(CheckCommandTest, AMergedFolderWithAnUmlautIsCheckedAndItsMendedPathsAreUnified) {
    const fs::path source = root_ / "quelle";
    Karte seven = CardBuilder().name("7");
    seven.bildVorne = "bitmaps/7bild1.png";
    seven.soundHinten = "klaenge\\7sound2.mp3"; // written on the old platform
    Karte eight = CardBuilder().name("8");
    // Names the same file as "texte/8text1.txt"; the "./" and the doubled slash make it a path to
    // be mended. The picture path of card 7 is plain already and serves as the one that must stay
    // as it is.
    eight.textVorne = "./texte//8text1.txt";
    const std::string png = readFile(RealFiles::get().png);
    const fs::path otherFile =
        writeCardFolder(source, u8("Übungen.lrn").utf8_string(), {seven, eight},
                        {{"bitmaps/7bild1.png", png},
                         {"bitmaps/alt.png", png},
                         {"klaenge/7sound2.mp3", mp3Bytes()},
                         {"texte/8text1.txt", "acht"}});
    ASSERT_FALSE(otherFile.empty());
    openCardFile(1);
    prompter_.files = {wx(otherFile)};
    command(ids::kMerge);
    ASSERT_EQ(window().kartei().size(), 2u);
    // Saved before the check, so that the modified mark found later can come from the unifying
    // alone.
    command(ids::kSave);
    ASSERT_FALSE(window().modified());
    const fs::path recovery = folder_ / "k.lrn.wiederherstellung";

    prompter_.answers = {wxYES};
    runCheck({check_ids::kUnifyPaths});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].unifyEnabled);
    // The entries are expected in the order of their paths, not of their rows: "Übungen/./" sorts
    // before "Übungen/klaenge", although its card stands in row 2. The merge has put the folder
    // name in front of both the paths and the card names.
    EXPECT_EQ(section(shown[0].report, "Pfade in ausgebesserter Form"),
              (std::vector<std::string>{
                  "Pfade in ausgebesserter Form: 2",
                  "  „Übungen/./texte//8text1.txt“ steht für „Übungen/texte/8text1.txt“",
                  "    Karte „Übungen8“ (Zeile 2): Text vorne",
                  "  „Übungen/klaenge\\7sound2.mp3“ steht für „Übungen/klaenge/7sound2.mp3“",
                  "    Karte „Übungen7“ (Zeile 1): Sound hinten",
              }));
    EXPECT_EQ(section(shown[0].report, "Fehlende oder beschädigte Medien"),
              std::vector<std::string>{"Fehlende oder beschädigte Medien: keine"});
    // The merged folder's media are checked; its card file is not a leftover.
    EXPECT_EQ(section(shown[0].report, "Unbenutzte Dateien und Reste"),
              (std::vector<std::string>{"Unbenutzte Dateien und Reste: 1, zusammen " +
                                            check::sizeText(fs::file_size(RealFiles::get().png)),
                                        "  Übungen/bitmaps/alt.png (" +
                                            check::sizeText(fs::file_size(RealFiles::get().png)) +
                                            "): von keiner Karte genannt"}));
    EXPECT_TRUE(prompter_.saw(u8("2 gespeicherte Pfade von 2 Karten werden in ihre einfache "
                                 "Form umgeschrieben, zum Beispiel „Übungen/./texte//8text1.txt“ "
                                 "zu „Übungen/texte/8text1.txt“. Die Karten nennen danach "
                                 "dieselben Dateien wie jetzt; die Kartei gilt als geändert, bis "
                                 "sie gespeichert wird.\n\nPfade vereinheitlichen?")));

    // Rewritten like any change: marked, and the recovery copy follows.
    EXPECT_EQ(window().kartei().cardAt(0)->soundHinten, "\xDC"
                                                        "bungen/klaenge/7sound2.mp3");
    // The model holds Windows-1252 bytes, where "Ü" is 0xDC, while the report is UTF-8. The
    // literal is split because the "b" after it is a hexadecimal digit and would be read as part
    // of the escape.
    EXPECT_EQ(window().kartei().cardAt(1)->textVorne, "\xDC"
                                                      "bungen/texte/8text1.txt");
    EXPECT_EQ(window().kartei().cardAt(0)->bildVorne, "\xDC"
                                                      "bungen/bitmaps/7bild1.png");
    EXPECT_TRUE(window().modified());
    // The recovery copy follows the change with a delay, and an earlier copy may still hold the
    // old paths, so the content is polled for the new path rather than the file for its existence.
    EXPECT_TRUE(waitFor([&] {
        window().waitForRecoveryCopy();
        return readFile(recovery).find("\xDC"
                                       "bungen/klaenge/7sound2.mp3") != std::string::npos;
    }));
    EXPECT_EQ(section(shown[1].report, "Pfade in ausgebesserter Form"),
              std::vector<std::string>{"Pfade in ausgebesserter Form: keine"});
    EXPECT_FALSE(shown[1].unifyEnabled);
    // The result of the action comes first and the usual summary follows after the line break, so
    // just the beginning is compared.
    EXPECT_TRUE(shown[1].summary.StartsWith(u8("2 Pfade wurden vereinheitlicht.\n")));
}

// Builds a folder with nine leftovers of different origin beside files that must stay, moves the
// leftovers through the dialog, and compares the whole folder before and after. The steps of the
// setup depend on each other: the second save must come before the killed one, and the copy kept
// aside before the deletion that causes a new recovery copy.
TEST_F(CheckCommandTest, LeftoversOfALatexPreviewAndAKilledSaveAreMovedAndNothingElseIsTouched) {
    const std::string png = readFile(RealFiles::get().png);
    Karte latex = CardBuilder().name("1");
    latex.latex = true;
    latex.textVorne = "texte/1text1.txt";
    latex.bildVorne = "bitmaps/1bild1.png";
    Karte sound = CardBuilder().name("2");
    sound.soundVorne = "klaenge/2sound1.mp3";
    Karte deleted = CardBuilder().name("3");
    deleted.bildVorne = "bitmaps/3bild1.png";
    newCardFile({latex, sound, deleted});
    put(latex.textVorne, "$x^2$");
    put(sound.soundVorne, mp3Bytes());
    put(deleted.bildVorne, png);
    // The card entry's preview of a LaTeX side, with the real programs.
    editing::PdfLatexRenderer renderer(processRunner(), std::string(app::defaultTexContent()));
    const editing::LatexOutcome rendered =
        renderer.render({folder_.string(), "$x^2$", latex.bildVorne});
    ASSERT_TRUE(rendered.ok) << rendered.error;
    // The LaTeX export's bounding box beside the picture belongs to it.
    ASSERT_TRUE(writeBoundingBox(folder_.string(), latex.bildVorne));
    command(ids::kSave); // the second save leaves the ".bak" copy
    const std::string cardFile = (folder_ / "k.lrn").string();
    killSaveWhileWriting(cardFile);
    // A recovery copy kept aside, and the copy of the changes now unsaved:
    // card 3 is deleted, but the saved card file still names its picture.
    const fs::path recovery = folder_ / "k.lrn.wiederherstellung";
    // No card differs at this point; reporting a change is enough to get a recovery copy written,
    // which keepAside then leaves under a name of its own. That file belongs to the leftovers,
    // while the copy written after the deletion has to stay.
    window().cardsChanged();
    ASSERT_TRUE(waitFor([&] { return fs::exists(recovery); }));
    window().waitForRecoveryCopy();
    const std::string aside = RecoveryCopy::keepAside(cardFile);
    ASSERT_FALSE(aside.empty());
    window().grid()->SelectRow(2);
    command(ids::kCardsDelete);
    ASSERT_EQ(window().kartei().size(), 2u);
    ASSERT_TRUE(waitFor([&] { return fs::exists(recovery); }));
    window().waitForRecoveryCopy();
    // A dictation cancelled after its first sentence, and a picture no card names.
    put("klaenge/diktat4/sound0.mp3", mp3Bytes());
    put("bitmaps/alt.png", png);

    std::vector<std::string> leftovers = {"bitmaps/alt.png",
                                          "default.aux",
                                          "default.log",
                                          "default.pdf",
                                          "klaenge/diktat4/sound0.mp3",
                                          fs::path(aside).filename().string(),
                                          "temp.png",
                                          "temp.tex"};
    // The name of the killed save's temporary file is not known beforehand, so it is found by its
    // beginning. It is the ninth entry beside the eight fixed ones.
    for (const auto& e : fs::directory_iterator(folder_))
        if (e.path().filename().string().starts_with("k.lrn.tmp"))
            leftovers.push_back(e.path().filename().string());
    // The order matters twice: the report is compared with this list position by position, and
    // binary_search below needs sorted input.
    std::sort(leftovers.begin(), leftovers.end());
    ASSERT_EQ(leftovers.size(), 9u) << "the killed save left its temporary file";
    const auto before = filesBelow(folder_);
    // Makes sure the files that must survive are there to begin with; the comparison below runs
    // over the files found before the check and would not notice one that was missing from the
    // start. default.tex stays although its .aux, .log and .pdf are leftovers.
    for (const char* kept : {"k.lrn", "k.lrn.bak", "k.lrn.sperre", "k.lrn.wiederherstellung",
                             "default.tex", "bitmaps/1bild1.png", "bitmaps/1bild1.bb",
                             "bitmaps/3bild1.png", "texte/1text1.txt", "klaenge/2sound1.mp3"})
        ASSERT_TRUE(before.contains(kept)) << kept;

    prompter_.answers = {wxYES};
    runCheck({check_ids::kMoveUnused});
    ASSERT_EQ(shown.size(), 2u);
    auto listed = section(shown[0].report, "Unbenutzte Dateien und Reste");
    ASSERT_EQ(listed.size(), leftovers.size() + 1);
    for (std::size_t i = 0; i < leftovers.size(); ++i)
        EXPECT_TRUE(listed[i + 1].starts_with("  " + leftovers[i] + " (")) << listed[i + 1];
    EXPECT_TRUE(holds(listed, "default.log (") && holds(listed, "Rest der LaTeX-Darstellung"));
    EXPECT_TRUE(holds(listed, "Rest eines abgebrochenen Speicherns"));
    EXPECT_TRUE(holds(listed, "Aufnahme eines abgebrochenen Diktats"));
    EXPECT_TRUE(holds(listed, "beiseitegelegte Wiederherstellungskopie"));
    const auto safety = section(shown[0].report, "Sicherheitskopien (bleiben liegen)");
    // The heading and the two copies make three lines.
    EXPECT_EQ(safety.size(), 3u);
    EXPECT_TRUE(holds(safety, "  k.lrn.bak ("));
    EXPECT_TRUE(holds(safety, "  k.lrn.wiederherstellung ("));

    // Moved below the dated folder, each under its old path, byte for byte;
    // everything else is where it was, byte for byte.
    const std::string moved = check::unusedFolderName(std::time(nullptr));
    const auto after = filesBelow(folder_);
    // A leftover must be gone from its old path and lie below the dated folder under the same
    // relative path: "bitmaps/alt.png" becomes the folder name plus "/bitmaps/alt.png". Any other
    // file must be found at its old path.
    for (const auto& [path, bytes] : before) {
        SCOPED_TRACE(path);
        const bool leftover = std::binary_search(leftovers.begin(), leftovers.end(), path);
        EXPECT_EQ(after.contains(path), !leftover);
        const std::string now = leftover ? moved + "/" + path : path;
        ASSERT_TRUE(after.contains(now));
        EXPECT_EQ(after.at(now), bytes);
    }
    // With each earlier file accounted for above, equal counts mean that the check has not added a
    // file of its own.
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(prompter_.texts_of("question").size(), 1u);
    const std::string question = prompter_.texts_of("question")[0].utf8_string();
    EXPECT_TRUE(question.starts_with("9 Dateien (")) << question;
    EXPECT_NE(question.find("in einen neuen Ordner \u201E" + moved + "\u201C"), std::string::npos);
    const std::string summary = shown[1].summary.utf8_string();
    EXPECT_TRUE(summary.starts_with("9 Dateien (")) << summary;
    // The ".bak" copy and the recovery copy stay and are no finding.
    EXPECT_TRUE(summary.ends_with(") wurden nach \u201E" + moved +
                                  "\u201C verschoben.\nKeine Befunde: die Kartei ist in Ordnung."))
        << summary;
    EXPECT_TRUE(prompter_.texts_of("error").empty());
    EXPECT_EQ(section(shown[1].report, "Unbenutzte Dateien und Reste"),
              std::vector<std::string>{"Unbenutzte Dateien und Reste: keine"});
    EXPECT_FALSE(shown[1].moveEnabled);
    // The deletion of card 3 is still unsaved: moving files neither saves the card file nor clears
    // its mark.
    EXPECT_TRUE(window().modified());
}

TEST_F(CheckCommandTest, NothingIsMovedWhileAnotherProgramHasTheCardFileOpen) {
    newCardFile({});
    put("bitmaps/alt.png", readFile(RealFiles::get().png));
    const std::string cardFile = (folder_ / "k.lrn").string();
    // This process has to let go of the card file first, or the child below could not get the
    // lock.
    closeWindow();
    // Another program holds the card file, maybe with cards of its own not saved yet.
    const pid_t other = ::fork();
    // The child stops itself while the lock object is alive and so keeps the lock as long as it
    // stands still. If it fails to get the lock it exits instead, which the WIFSTOPPED check
    // catches.
    if (other == 0) {
        CardFileLock lock;
        if (lock.acquire(cardFile) == CardFileLock::Result::Locked)
            ::raise(SIGSTOP);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, WUNTRACED), other);
    ASSERT_TRUE(WIFSTOPPED(status));
    prompter_.answers = {wxYES}; // open it all the same
    window().openCardFile(wx(folder_ / "k.lrn"));
    runCheck({check_ids::kMoveUnused});
    ::kill(other, SIGKILL);
    ::waitpid(other, &status, 0);
    ASSERT_EQ(shown.size(), 2u);
    // The button is offered even so; the refusal comes when it is pressed, as an error message,
    // and the report stays the same.
    EXPECT_TRUE(shown[0].moveEnabled);
    EXPECT_EQ(prompter_.texts_of("error"),
              std::vector<wxString>{u8("Die Kartei ist auch in einem anderen Vokabrix geöffnet, "
                                       "dessen Karten Dateien nennen können, die hier unbenutzt "
                                       "aussehen. Es wird nichts verschoben.")});
    EXPECT_TRUE(fs::exists(folder_ / "bitmaps/alt.png"));
    EXPECT_EQ(shown[1].report, shown[0].report);
}

TEST_F(CheckCommandTest, FilesOfCardsOnlyTheRecoveryCopyHoldsAreNotMoved) {
    // A run entered card 2 and ended without saving: its picture is on disk,
    // the card only in the recovery copy, which the next start offers.
    newCardFile({});
    closeWindow();
    const std::string cardFile = (folder_ / "k.lrn").string();
    // This card exists in memory and in the recovery copy, not in k.lrn. The copy is sealed with
    // the identity of the card file on disk, so that file must have its final content before this
    // point.
    Kartei unsaved;
    unsaved.addCard(cardNaming("2", "bitmaps/2bild1.png"));
    ASSERT_TRUE(writeFileAtomically(
        RecoveryCopy::pathFor(cardFile),
        sealRecoveryCopy(unsaved.toBytes(), 1, CardFileIdentity::of(cardFile)), {false}));
    put("bitmaps/2bild1.png", readFile(RealFiles::get().png));
    put("bitmaps/alt.png", readFile(RealFiles::get().png));

    const ProcessResult cli = runCli({"check", cardFile, "--move-unused"});
    // Exit code 1 goes with a run that had something to report, here the one unused picture. The
    // file of the unsaved card must not even be mentioned.
    EXPECT_EQ(cli.exitCode, 1);
    EXPECT_NE(cli.output.find("1 Datei ("), std::string::npos) << cli.output;
    EXPECT_EQ(cli.output.find("2bild1.png"), std::string::npos) << cli.output;
    EXPECT_EQ(readFile(folder_ / "bitmaps/2bild1.png"), readFile(RealFiles::get().png));
    EXPECT_TRUE(
        fs::exists(folder_ / check::unusedFolderName(std::time(nullptr)) / "bitmaps/alt.png"));
    EXPECT_TRUE(fs::exists(RecoveryCopy::pathFor(cardFile)));
}

TEST_F(CheckCommandTest, TheCommandLinePrintsTheSameReportAndMovesOnlyWhatNoProgramHasOpen) {
    Karte card = CardBuilder().name("1");
    card.bildVorne = "bitmaps/1bild1.png";
    newCardFile({card});
    put(card.bildVorne, readFile(RealFiles::get().png));
    put("bitmaps/alt.png", readFile(RealFiles::get().png));
    put("default.log", "This is pdfTeX");
    const fs::path saved = root_ / "bericht.txt";
    prompter_.files = {wx(saved)};
    runCheck({check_ids::kSaveReport});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].report, shown[0].report);
    const std::string report = readFile(saved);
    // The saved file is compared as bytes with the program's output further down, so it is read
    // once here and checked against the text in the dialog.
    EXPECT_EQ(u8(report), shown[0].report);

    const std::string cardFile = (folder_ / "k.lrn").string();
    ProcessResult cli = runCli({"check", cardFile});
    EXPECT_EQ(cli.exitCode, 1);
    EXPECT_EQ(cli.output, report);
    // The window holds the card file: nothing is moved.
    cli = runCli({"check", "--move-unused", cardFile});
    EXPECT_EQ(cli.exitCode, 1);
    EXPECT_NE(cli.error.find("in einem anderen Programm geöffnet"), std::string::npos) << cli.error;
    EXPECT_TRUE(fs::exists(folder_ / "bitmaps/alt.png"));

    closeWindow();
    // With the window closed the same request goes through and moves two files, alt.png and
    // default.log. The picture named by the card stays.
    cli = runCli({"check", cardFile, "--move-unused"});
    EXPECT_EQ(cli.exitCode, 1);
    const std::string moved = check::unusedFolderName(std::time(nullptr));
    EXPECT_NE(cli.output.find("2 Dateien ("), std::string::npos) << cli.output;
    EXPECT_TRUE(fs::exists(folder_ / moved / "bitmaps/alt.png"));
    EXPECT_TRUE(fs::exists(folder_ / moved / "default.log"));
    EXPECT_EQ(readFile(folder_ / card.bildVorne), readFile(RealFiles::get().png));
    // Exit code 0 shows that the folder with the moved files is not itself reported as unused on
    // the next run.
    cli = runCli({"check", cardFile});
    EXPECT_EQ(cli.exitCode, 0) << cli.output;
    EXPECT_NE(cli.output.find("Ergebnis: keine Befunde, die Kartei ist in Ordnung."),
              std::string::npos);
    // A call without a card file gives 2, while a card file that does not exist gives 1, the same
    // code as a check with findings.
    EXPECT_EQ(runCli({"check"}).exitCode, 2);
    EXPECT_EQ(runCli({"check", (folder_ / "fehlt.lrn").string()}).exitCode, 1);
}

} // namespace
} // namespace vokabrix::test
