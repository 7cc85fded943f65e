/*
 * Checks reading and writing of card files: exact bytes, rules for odd input, merging, failed
 * saves and large files. Many tests build a Kartei, turn it into bytes or a file and read it back;
 * damaged and random text is held against a separate plain reader through expectSameAsReference.
 * Reading in two parts is compared with loadFromBytes, which other tests tie to that plain reader.
 * Tests that write files work in a TempDir of their own, and those that change process limits do
 * it in a child process or put the old limit back.
 */
#include "model/Kartei.h"

#include "ReferenceReader.h"
#include "common/AtomicFile.h"
#include "support/CardBuilder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vokabrix;
using test::CardBuilder;
namespace fs = std::filesystem;

namespace {

// A folder that lives as long as the object. The process id keeps test programs running side by
// side apart, and the counter keeps folders within one process apart.
class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() /
                ("vokabrix-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::create_directories(path_);
    }
    // Removes the folder with whatever the test left in it, so a test that takes away write
    // permission has to give it back before this runs.
    ~TempDir() { fs::remove_all(path_); }
    // An empty name gives the folder itself with a trailing separator, which several tests use as
    // a path that exists but is not a regular file.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
    static inline int counter_ = 0;
};

// Lets expected text be written with plain line feeds. A carriage return goes in front of every
// line feed, even one that already has it, so the input must not contain CR LF pairs.
std::string crlf(std::string s) {
    std::string out;
    for (char c : s) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// A card with something in nearly every kind of member: bytes above 0x7f, empty table lines
// between and after filled ones, a fractional zoom, a negative position and gaps. A writer or
// reader that drops or rounds one of these breaks the round trip.
Karte fullCard() {
    // The heading is split into two literals because a hex escape takes as many hex digits as
    // follow it; in one piece, the b and e of "ber" would become part of the escape.
    Karte k = CardBuilder()
                  .name("7")
                  .heading("\xc4rger \xfc"
                           "ber \x80")
                  .quick();
    k.bildVorne = "bitmaps/7bild1.png";
    k.metaHinten = "metafiles/7meta2.emf";
    k.soundVorne = "klaenge/7sound1.mp3";
    k.textHinten = "texte/7text2.txt";
    k.latex = true;
    k.PruefeEingabe = true;
    k.frage = {"Haus", "", "", "", ""};
    k.feld = {"house", "maison", "", "", ""};
    k.layoutVorne.zoom = 0.5;
    k.layoutHinten.posX = -20;
    k.kartePlugin = "/usr/bin/true";
    k.karteParam = "--x";
    k.luecken = {{0, 4, true}, {6, 9, false}};
    // The times are whole seconds because the file stores seconds; a remainder in milliseconds
    // would be lost and the reloaded card would not compare equal. The last one lies beyond the
    // range of signed 32-bit seconds.
    k.abfrage = {{1'600'000'000'000, 100}, {1'600'000'300'000, 0}, {4'102'444'800'000, 100}};
    return k;
}

} // namespace

TEST(KarteiFile, EmptyCardFileBytes) {
    Kartei k;
    // The line end after the opening maxNumber tag is part of the format, while karteiZufall has
    // none inside it. Comparing whole strings pins such irregular spots.
    EXPECT_EQ(k.toBytes(), "<maxNumber>\r\n0</maxNumber><karteiZufall>0</karteiZufall>\r\n");
}

TEST(KarteiFile, CardBytesInTagOrder) {
    Kartei k;
    Karte c;
    c.name = "1";
    c.frage = {"a"};
    c.abfrage = {{2000, 100}};
    k.addCard(c);
    k.setRandomOrder(true);
    // This text already ends in a line end and the enclosing element adds one more before its
    // closing tag, which is why a blank line appears there in the expected bytes. The answer
    // record below shows the same pattern.
    const std::string layout =
        "<zoom>\n1\n</zoom>\n<aussensplit>\n400\n</aussensplit>\n<hoehe>\n600\n</hoehe>\n"
        "<weite>\n400\n</weite>\n<originX>\n0\n</originX>\n<originY>\n0\n</originY>\n"
        "<innensplit>\n200\n</innensplit>\n<posX>\n0\n</posX>\n<posY>\n0\n</posY>\n";
    // Empty text members are still written, with a blank line as their value, but an empty table
    // column or gap list leaves no element at all: there is no feld or luecken here. The maxNumber
    // of 1 comes about without a call to setMaxNumber.
    const std::string expected =
        crlf("<karte>\n"
             "<bildVorne>\n\n</bildVorne>\n<bildHinten>\n\n</bildHinten>\n"
             "<metaVorne>\n\n</metaVorne>\n<metaHinten>\n\n</metaHinten>\n"
             "<soundVorne>\n\n</soundVorne>\n<soundHinten>\n\n</soundHinten>\n"
             "<textVorne>\n\n</textVorne>\n<textHinten>\n\n</textHinten>\n"
             "<name>\n1\n</name>\n<ueberschrift>\n\n</ueberschrift>\n"
             "<schnell>\n0\n</schnell>\n<latex>\n0\n</latex>\n<latexHinten>\n0\n</latexHinten>\n"
             "<PruefeEingabe>\n0\n</PruefeEingabe>\n<frage>\na\n</frage>\n"
             "<layoutVorne>\n" +
             layout +
             "\n</layoutVorne>\n"
             "<layoutHinten>\n" +
             layout +
             "\n</layoutHinten>\n"
             "<kartePlugin>\n\n</kartePlugin>\n<karteParam>\n\n</karteParam>\n"
             "<abfrage>\n<zeit>\n2\n</zeit>\n<gewusst>\n100\n</gewusst>\n\n</abfrage>\n"
             "</karte>\n"
             "<maxNumber>\n1</maxNumber><karteiZufall>1</karteiZufall>\n");
    EXPECT_EQ(k.toBytes(), expected);
}

TEST(KarteiFile, CardTypesAreKeptAndAssigned) {
    const std::string file =
        crlf("<karte>\n<name>\nA\n</name>\n</karte>\n"
             "<karte>\n<name>\nB\n</name>\n</karte>\n"
             "<kartentyp><feldname>\nX\n</feldname>\n<feldname>\nY\n</feldname>\n\n</kartentyp>"
             "<kartentyp>\n</kartentyp>"
             "<zuordnung><kartennr>1</kartennr><typnr>0</typnr></zuordnung>"
             "<zuordnung><kartennr>1</kartennr><typnr>1</typnr></zuordnung>"
             "<zuordnung><kartennr>7</kartennr><typnr>0</typnr></zuordnung>"
             "<zuordnung></zuordnung>"
             "<maxNumber>\n2</maxNumber><karteiZufall>0</karteiZufall>\n");
    Kartei k;
    k.loadFromBytes(file);
    ASSERT_EQ(k.cardTypes().size(), 2u);
    EXPECT_EQ(k.cardTypes()[0].feldname, (std::vector<std::string>{"X", "Y"}));
    EXPECT_TRUE(k.cardTypes()[1].feldname.empty());
    // All four elements are kept, including the one for card 7, which does not exist, and the
    // empty one. Neither gives a type to a card, so the first card stays without one.
    EXPECT_EQ(k.assignments().size(), 4u);
    EXPECT_FALSE(k.cards()[0].typ.has_value());
    EXPECT_EQ(k.cards()[1].typ, 1u) << "the later assignment wins";
    // A type with no fields writes its tags around a line end.
    EXPECT_EQ(k.cardTypes()[1].toTagText(), "<kartentyp>\n</kartentyp>");
    // The types follow each other with no line end between them, and maxNumber comes straight
    // after the last one, so no zuordnung element is written in between.
    EXPECT_NE(
        k.toBytes().find("<kartentyp><feldname>\r\nX\r\n</feldname>\r\n<feldname>\r\nY\r\n"
                         "</feldname>\r\n\r\n</kartentyp><kartentyp>\r\n</kartentyp><maxNumber>"),
        std::string::npos);

    // Merging a second file: its assignments refer to its own cards and types.
    k.loadFromBytes(file);
    EXPECT_EQ(k.cardTypes().size(), 4u);
    // The file's card 1 is now at index 3, after the two cards loaded before, and its type 1 has
    // moved behind the two earlier types: 2 + 1 = 3. Without both shifts the merged assignment
    // would change a card of the first load.
    EXPECT_EQ(k.cards()[3].typ, 3u);
}

TEST(KarteiFile, RoundTripIsByteExact) {
    TempDir dir;
    Kartei k;
    k.addCard(fullCard());
    // An empty card between two full ones shows whether values carry over from one card to the
    // next while reading.
    k.addCard(Karte{});
    k.addCard(fullCard());
    // Loading adds to what is there, so text with nothing but a card type adds that type and
    // leaves the three cards alone.
    k.loadFromBytes("<kartentyp><feldname>F</feldname></kartentyp>");
    k.setMaxNumber(17);
    const std::string bytes = k.toBytes();
    ASSERT_TRUE(k.save(dir.file("a.lrn")));

    Kartei again;
    ASSERT_TRUE(again.load(dir.file("a.lrn")));
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again.cards()[0], k.cards()[0]);
    EXPECT_EQ(again.cards()[2].abfrage.back().zeit, 4'102'444'800'000) << "after 2038";
    EXPECT_EQ(again.maxNumber(), 17);
    // The second save catches what a comparison of members could miss: anything that loading
    // changes and writing shows makes the two files differ.
    ASSERT_TRUE(again.save(dir.file("b.lrn")));
    std::string first, second;
    ASSERT_TRUE(readWholeFile(dir.file("a.lrn"), first));
    ASSERT_TRUE(readWholeFile(dir.file("b.lrn"), second));
    EXPECT_EQ(first, bytes);
    EXPECT_EQ(second, first);
}

// Each case is a piece of file text with a check of what the reader makes of it. Together they
// describe what the reader accepts outside the layout the writer produces.
TEST(KarteiFile, ReadingRules) {
    struct Case {
        const char* what;
        std::string file;
        std::function<void(const Kartei&)> check;
    };
    const Case cases[] = {
        {"line breaks in a value are lost",
         crlf("<karte>\n<ueberschrift>\nzwei\nZeilen\n</ueberschrift>\n</karte>\n"),
         [](const Kartei& k) { EXPECT_EQ(k.cards()[0].ueberschrift, "zweiZeilen"); }},
        {"bare LF reads like CR LF", "<karte>\n<name>\nx\n</name>\n</karte>\n",
         [](const Kartei& k) { EXPECT_EQ(k.cards()[0].name, "x"); }},
        {"five table lines, three empty",
         crlf(
             "<karte><frage>\na\n</frage><frage>\nb\n</frage><frage>\n\n</frage><frage>\n\n</frage>"
             "<frage>\n\n</frage></karte>"),
         [](const Kartei& k) {
             // Empty lines count as entries, since the position in the list has a meaning of its
             // own: dropping them would move later lines up.
             EXPECT_EQ(k.cards()[0].frage, (std::vector<std::string>{"a", "b", "", "", ""}));
         }},
        {"empty gap and answer elements add nothing",
         "<karte><luecken></luecken><abfrage></abfrage><abfrage><zeit>3</zeit></abfrage></karte>",
         [](const Kartei& k) {
             EXPECT_TRUE(k.cards()[0].luecken.empty());
             ASSERT_EQ(k.cards()[0].abfrage.size(), 1u);
             // A missing gewusst reads as 0, a miss, and the 3 seconds become 3000 milliseconds.
             // The empty abfrage before it leaves no entry, otherwise the size would be 2.
             EXPECT_EQ(k.cards()[0].abfrage[0], (Abfrage{3000, 0}));
         }},
        {"answer before 1970 reads as -1 s",
         "<karte><abfrage><zeit>-1</zeit><gewusst>0</gewusst></abfrage></karte>",
         [](const Kartei& k) { EXPECT_EQ(k.cards()[0].abfrage[0].zeit, -1000); }},
        {"maxNumber stops at a blank, card integers strip it",
         "<karte><schnell>0 1</schnell><layoutVorne><hoehe>1 2</hoehe></layoutVorne></karte>"
         "<maxNumber> 1 2</maxNumber>",
         [](const Kartei& k) {
             // The same kind of blank has two effects. For maxNumber the leading blank is skipped
             // and the next one ends the number, giving 1. Within a card the blanks are taken out
             // first, so "0 1" becomes 01 and counts as true, and "1 2" becomes 12.
             EXPECT_EQ(k.maxNumber(), 1);
             EXPECT_TRUE(k.cards()[0].schnell);
             EXPECT_EQ(k.cards()[0].layoutVorne.hoehe, 12);
         }},
        {"missing layout members keep their defaults",
         "<karte><layoutVorne><zoom>2</zoom><weite> </weite><posX>0</posX></layoutVorne></karte>",
         [](const Kartei& k) {
             // The weite element holds only a blank, which counts as missing and leaves 400 rather
             // than 0. The second layout has no element at all and must equal a freshly made one.
             SeitenLayout expected;
             expected.zoom = 2.0;
             EXPECT_EQ(k.cards()[0].layoutVorne, expected);
             EXPECT_EQ(k.cards()[0].layoutHinten, SeitenLayout{});
             EXPECT_EQ(k.cards()[0].layoutHinten.zoom, 1.0);
             EXPECT_EQ(k.cards()[0].layoutHinten.hoehe, 600);
             EXPECT_EQ(k.cards()[0].layoutHinten.weite, 400);
         }},
        {"not a card file", "hello world\r\n\x00\xff<",
         [](const Kartei& k) {
             EXPECT_TRUE(k.empty());
             EXPECT_EQ(k.maxNumber(), 0);
         }},
        {"unclosed card keeps its own text",
         "<karte><name>A</name><karte><name>B</name><karte><name>C</name>",
         [](const Kartei& k) {
             // With no closing tag anywhere, a card reaches up to the next opening tag. The third
             // has no such tag after it, so its text is not taken and its name stays empty.
             ASSERT_EQ(k.size(), 3u);
             EXPECT_EQ(k.cards()[0].name, "A");
             EXPECT_EQ(k.cards()[1].name, "B");
             EXPECT_EQ(k.cards()[2].name, "");
         }},
        {"a closed card ends at its closing tag", "<karte><name>A</name><karte>x</karte>",
         [](const Kartei& k) {
             // Here a closing tag does follow, so the first card runs up to it and the second
             // opening tag is only text inside that card. Compare the case above, where each
             // opening tag starts a card.
             ASSERT_EQ(k.size(), 1u);
             EXPECT_EQ(k.cards()[0].name, "A");
         }},
        {"maxNumber with many leading zeros",
         "<maxNumber>" + std::string(87, '0') + "6</maxNumber>",
         [](const Kartei& k) { EXPECT_EQ(k.maxNumber(), 6); }},
    };
    for (const auto& c : cases) {
        // A new object for each case, because loading adds to existing cards and a missing
        // maxNumber keeps the old value.
        Kartei k;
        k.loadFromBytes(c.file);
        // The checks sit in lambdas shared by no other case, but their messages do not name it;
        // the trace adds the name to any failure.
        SCOPED_TRACE(c.what);
        c.check(k);
    }
}

TEST(KarteiFile, LoadTwiceAndMergeWithPrefix) {
    Kartei source;
    Karte card = CardBuilder().name("7").front("bitmaps/7bild1.png");
    source.addCard(card);
    source.setMaxNumber(9);
    const std::string bytes = source.toBytes();

    Kartei k;
    k.loadFromBytes(bytes);
    k.loadFromBytes(bytes);
    ASSERT_EQ(k.size(), 2u);
    // nummer is the position in the whole Kartei, not in the file, so the second load goes on
    // counting from 1.
    EXPECT_EQ(k.cards()[1].nummer, 1);

    k.setMaxNumber(40);
    k.setRandomOrder(true);
    k.loadFromBytes(bytes, "abc");
    // The prefix becomes a folder in front of media paths but is joined to the name without a
    // separator. An empty path stays empty, otherwise the card would seem to have a sound.
    EXPECT_EQ(k.cards()[2].bildVorne, "abc/bitmaps/7bild1.png");
    EXPECT_EQ(k.cards()[2].name, "abc7");
    EXPECT_EQ(k.cards()[2].soundVorne, "");
    EXPECT_EQ(k.maxNumber(), 9) << "the merged file's values replace the current ones";
    EXPECT_FALSE(k.randomOrder());

    k.setMaxNumber(40);
    k.loadFromBytes("<karte></karte>");
    EXPECT_EQ(k.maxNumber(), 40) << "no maxNumber element keeps the value";
}

TEST(KarteiFile, FailuresLeaveEverythingAsItWas) {
    TempDir dir;
    Kartei k;
    k.addCard(CardBuilder().name("A"));
    EXPECT_FALSE(k.load(dir.file("missing.lrn")));
    EXPECT_FALSE(k.load(dir.file(""))) << "a folder is not a card file";
    EXPECT_EQ(k.size(), 1u);

    // A failed save keeps the old file untouched.
    ASSERT_TRUE(k.save(dir.file("keep.lrn")));
    std::string before;
    ASSERT_TRUE(readWholeFile(dir.file("keep.lrn"), before));
    EXPECT_FALSE(k.save(dir.file("no/such/folder/x.lrn")));
    // Root may write regardless of permission bits, so for root the save would succeed and this
    // part would prove nothing. For other users mode 0500 stops new files from being created in
    // the folder.
    if (::geteuid() != 0) {
        ::chmod(dir.file("").c_str(), 0500);
        // With a second card the new content differs from the file, so an unwanted write would
        // show in the comparison below.
        k.addCard(CardBuilder().name("B"));
        EXPECT_FALSE(k.save(dir.file("keep.lrn")));
        ::chmod(dir.file("").c_str(), 0700);
        std::string after;
        ASSERT_TRUE(readWholeFile(dir.file("keep.lrn"), after));
        EXPECT_EQ(after, before);
    }
    // No temporary files are left behind.
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.file("")))
        ++entries;
    // Only keep.lrn may remain after one good save and the failed ones.
    EXPECT_EQ(entries, 1);
}

#if defined(__SANITIZE_ADDRESS__)
#define VOKABRIX_ADDRESS_LIMIT_UNUSABLE 1 // the sanitizer reserves terabytes
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
// The inner condition stands apart because a preprocessor without __has_feature cannot parse the
// call, not even behind a defined() test in the same expression.
#define VOKABRIX_ADDRESS_LIMIT_UNUSABLE 1
#endif
#endif

// A card of large values is saved with room for what it writes: under an
// address-space limit of one and a half gigabytes beyond the process, a card of
// 96 MB saves and reads back whole (room for the most text every byte could
// give would be 2 GB).
TEST(KarteiFile, ACardOfLargeValuesSavesWithRoomForWhatItWrites) {
#ifdef VOKABRIX_ADDRESS_LIMIT_UNUSABLE
    GTEST_SKIP() << "an address-space limit does not work under the sanitizer";
#else
    TempDir dir;
    const std::string file = dir.file("gross.lrn");
    // The limit is set in a child so that it never touches the test program itself, where a
    // lowered hard limit could not be raised again without privileges.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The first number in statm is the size of the whole address space in pages. It is taken
        // as the base because RLIMIT_AS counts everything already mapped; 3 << 29 then adds
        // 1,610,612,736 bytes.
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t limit =
            static_cast<rlim_t>(pages) * static_cast<rlim_t>(::getpagesize()) + (rlim_t{3} << 29);
        const rlimit address{limit, limit};
        ::setrlimit(RLIMIT_AS, &address);
        bool whole = false;
        // Running out of memory is the failure this test looks for, so it ends as exit code 1. The
        // child leaves through _exit in either case: a normal return would run the rest of the
        // test program a second time and remove the parent's folder.
        try {
            // 48 MiB, used once as heading and once as table line, makes the 96 MB card. The card
            // is moved into the Kartei to avoid another copy under the limit.
            const std::string value(48u << 20, 'x');
            Kartei k;
            Karte card = CardBuilder().name("1").heading(value);
            card.frage = {value};
            k.addCard(std::move(card));
            k.addCard(CardBuilder().name("2"));
            if (k.save(file)) {
                Kartei back;
                whole = back.load(file) && back.cards() == k.cards();
            }
        } catch (const std::bad_alloc&) {
        }
        ::_exit(whole ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child ended by itself, so a child killed by a signal
    // is told apart first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
#endif
}

TEST(KarteiFile, FailedWriteKeepsTheOldFile) {
    TempDir dir;
    Kartei k;
    k.addCard(CardBuilder().name("A"));
    ASSERT_TRUE(k.save(dir.file("k.lrn")));
    std::string before;
    ASSERT_TRUE(readWholeFile(dir.file("k.lrn"), before));

    // A file size limit makes the write itself fail half-way.
    for (int i = 0; i < 50; ++i)
        k.addCard(CardBuilder().name("more"));
    // By default this signal ends the process when a write passes the size limit. Ignored, it lets
    // the write return an error that save can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be set again
    // afterwards.
    small.rlim_cur = 100;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The result is kept and checked later, because a failure message written to a log file could
    // itself run into the limit of 100 bytes.
    const bool saved = k.save(dir.file("k.lrn"));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    std::string after;
    ASSERT_TRUE(readWholeFile(dir.file("k.lrn"), after));
    EXPECT_EQ(after, before);

    // Only regular files are replaced.
    EXPECT_FALSE(k.save(dir.file("")));
    // A fifo has no content to replace, and opening one can block until another process opens the
    // other end. The save must refuse it and leave it a fifo.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(k.save(dir.file("fifo")));
    EXPECT_TRUE(fs::is_fifo(dir.file("fifo")));
}

namespace {

// Reads the same text with both readers and compares everything they deliver. The ASSERT macros
// return only from this function, so callers that loop have to ask HasFatalFailure and stop by
// themselves.
void expectSameAsReference(const std::string& text, std::string_view prefix) {
    Kartei k;
    // A value the reader must keep when the text has no maxNumber element. The plain reader
    // reports that case as an empty optional, which value_or turns into the same -5.
    k.setMaxNumber(-5);
    k.loadFromBytes(text, prefix);
    auto ref = test::referenceRead(text, prefix);
    ASSERT_EQ(k.size(), ref.cards.size()) << text;
    for (std::size_t i = 0; i < ref.cards.size(); ++i) {
        Karte expected = ref.cards[i];
        // The plain reader's cards are given their position here, as the Kartei numbers its cards
        // from 0.
        expected.nummer = static_cast<int>(i);
        ASSERT_EQ(k.cards()[i], expected) << text;
    }
    ASSERT_EQ(k.cardTypes(), ref.types) << text;
    ASSERT_EQ(k.assignments(), ref.assignments) << text;
    ASSERT_EQ(k.maxNumber(), ref.maxNumber.value_or(-5)) << text;
    ASSERT_EQ(k.randomOrder(), ref.karteiZufall) << text;
}

} // namespace

TEST(KarteiFile, WrittenFilesWithSmallDamageReadAsThePlainReaderReadsThem) {
    // Files as the writer makes them, then one random change: the ordered reader
    // must give up exactly where the layout breaks and agree with the plain reader.
    Kartei source;
    source.addCard(fullCard());
    source.addCard(Karte{});
    source.loadFromBytes("<kartentyp><feldname>F</feldname></kartentyp>");
    source.setMaxNumber(12);
    const std::string written = source.toBytes();
    expectSameAsReference(written, "");
    const std::vector<std::string> inserts = {
        "<",
        ">",
        "</",
        "<name>",
        "</name>",
        "<karte>",
        "</karte>",
        "<zeit>",
        "<maxNumber>",
        "x",
        "\r\n",
        "<frage>a</frage>",
        "<abfrage></abfrage>",
        "<zuordnung><kartennr>0</kartennr><typnr>0</typnr></zuordnung>"};
    // A fixed seed makes every run produce the same damage, so a failing round can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 4000; ++round) {
        std::string text = written;
        // The position may equal the size: inserting there appends and erasing there removes
        // nothing, and both are allowed. The position to copy from below has to lie inside the
        // text.
        std::size_t at = rng() % (text.size() + 1);
        switch (rng() % 3) {
        case 0:
            text.insert(at, inserts[rng() % inserts.size()]);
            break;
        case 1:
            text.erase(at, 1 + rng() % 12);
            break;
        default: {
            std::size_t from = rng() % text.size();
            text.insert(at, text.substr(from, 1 + rng() % 40));
        }
        }
        // Every third round uses a prefix, so damage is also tested together with changed names
        // and paths.
        expectSameAsReference(text, round % 3 ? "" : "pre");
        if (HasFatalFailure())
            return;
    }
}

TEST(KarteiFile, ValuesHoldingTagsOfTheFormatKeepTheOtherMembers) {
    // A heading or table line that holds a tag of the format is stored verbatim;
    // reading it back keeps it and every other member of the card.
    Kartei source;
    source.addCard(CardBuilder()
                       .name("1")
                       .heading("Tiere <karte> Teil 1")
                       .table({"der Hund", "<frage>", "die Katze"}, {"the dog", "the cat"})
                       .answer(1'650'000'000'000, 100));
    source.addCard(CardBuilder().name("2").heading("Teil 2").answer(1'650'000'100'000, 0));
    source.setMaxNumber(2);
    const std::string bytes = source.toBytes();

    Kartei k;
    k.loadFromBytes(bytes);
    // The <karte> inside the heading must not start a card of its own, or there would be three.
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(k.cards()[0].ueberschrift, "Tiere <karte> Teil 1");
    EXPECT_EQ(k.cards()[0].frage, source.cards()[0].frage);
    EXPECT_EQ(k.cards()[0].feld, source.cards()[0].feld);
    EXPECT_EQ(k.cards()[0].abfrage, source.cards()[0].abfrage);
    EXPECT_EQ(k.cards()[1].ueberschrift, "Teil 2");
    EXPECT_EQ(k.cards()[1].name, "2");
    EXPECT_EQ(k.toBytes(), bytes);
    expectSameAsReference(bytes, "");
}

TEST(KarteiFile, PlainReaderReadsNumbersWithManyLeadingZeros) {
    // Found by fuzzing: a valid file whose maxNumber holds 87 zeros, then 6.
    const std::string file = "<maxNumber>\r\n" + std::string(87, '0') +
                             "6</maxNumber><karteiZufall>0</karteiZufall>\r\n";
    EXPECT_EQ(test::referenceRead(file).maxNumber, 6);
    expectSameAsReference(file, "");
}

TEST(KarteiFile, HugeSingleLines) {
    const std::string big(100 * 1024 * 1024, 'x');
    Kartei k;
    k.loadFromBytes("<karte><name>" + big + "</name><frage>" + big + "</karte>");
    ASSERT_EQ(k.size(), 1u);
    EXPECT_EQ(k.cards()[0].name.size(), big.size());
    // The frage element is never closed. It still gives one line, but an empty one, and the 100 MB
    // behind it are not taken as its value.
    EXPECT_EQ(k.cards()[0].frage, (std::vector<std::string>{""}));

    // Every byte a tag opener: nothing to find, nothing to keep.
    Kartei angles;
    // If each of these 104,857,600 characters started a search to the end of the text, the work
    // would grow with the square of the length and the test would practically never finish.
    angles.loadFromBytes(std::string(100 * 1024 * 1024, '<'));
    EXPECT_TRUE(angles.empty());
}

TEST(KarteiFile, AgreesWithAPlainReaderOnRandomText) {
    // Fragments of card file syntax shuffled together: well-formed, damaged and nested.
    const std::vector<std::string> pieces = {"<karte>",
                                             "</karte>",
                                             "<name>",
                                             "</name>",
                                             "<frage>",
                                             "</frage>",
                                             "<abfrage>",
                                             "</abfrage>",
                                             "<zeit>",
                                             "</zeit>",
                                             "<gewusst>",
                                             "</gewusst>",
                                             "<layoutVorne>",
                                             "</layoutVorne>",
                                             "<zoom>",
                                             "</zoom>",
                                             "<hoehe>",
                                             "</hoehe>",
                                             "<luecken>",
                                             "</luecken>",
                                             "<start>",
                                             "</start>",
                                             "<kartentyp>",
                                             "</kartentyp>",
                                             "<feldname>",
                                             "</feldname>",
                                             "<zuordnung>",
                                             "</zuordnung>",
                                             "<kartennr>",
                                             "</kartennr>",
                                             "<typnr>",
                                             "</typnr>",
                                             "<maxNumber>",
                                             "</maxNumber>",
                                             "<karteiZufall>",
                                             "</karteiZufall>",
                                             "<bildVorne>",
                                             "</bildVorne>",
                                             "12",
                                             "-3",
                                             "x",
                                             " ",
                                             "\r\n",
                                             "\n",
                                             "\r",
                                             "<",
                                             ">",
                                             "</",
                                             "1.5",
                                             "<latex>",
                                             "</latex>",
                                             "<latexHinten>",
                                             "</latexHinten>",
                                             std::string(1, '\0'),
                                             "99999999999999999999999",
                                             "\xff"};
    std::mt19937 rng(42);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        int n = 1 + static_cast<int>(rng() % 60);
        for (int i = 0; i < n; ++i)
            text += pieces[rng() % pieces.size()];
        expectSameAsReference(text, round % 2 ? "p" : "");
        if (HasFatalFailure())
            return;
    }
}

TEST(KarteiFile, DueCountsOfAFileMatchTheLoadedCards) {
    // Answers far from any boundary of the counts, so the moment does not matter.
    const Millis t = now();
    Kartei source;
    source.addCard(CardBuilder().name("new"));
    source.addCard(CardBuilder().name("old").answer(t - 400 * kHour, 100));
    source.addCard(CardBuilder().name("wrong").answer(t - 2 * kHour, 0));
    source.addCard(CardBuilder().name("hour").answer(t - 10 * kMinute, 100));
    source.addCard(CardBuilder().name("run").answers({{t - 1000 * kHour, true}, {t, true}}));
    source.addCard(CardBuilder().name("tag <a> in it").heading("x < y"));
    TempDir dir;
    const std::string written = dir.file("written.lrn");
    ASSERT_TRUE(source.save(written));
    // The same cards in text the ordered reader does not take.
    const std::string other = dir.file("other.lrn");
    std::string bytes = source.toBytes();
    // The added card has no closing tag of its own, so it runs on to the first one in the old text
    // and takes in the card that was there.
    bytes.insert(0, "<karte><name>extra</name><karte>");
    { std::ofstream(other, std::ios::binary) << bytes; }

    for (const auto& path : {written, other}) {
        Kartei k;
        ASSERT_TRUE(k.load(path));
        const auto counts = Kartei::dueCountsOfFile(path);
        ASSERT_TRUE(counts.has_value()) << path;
        EXPECT_EQ(*counts, k.dueCounts()) << path;
    }
    // The cards "new" and "tag <a> in it" have no answers. Fixed numbers are needed here as well,
    // since the comparison above would also pass if both ways counted wrongly in the same manner.
    EXPECT_EQ(Kartei::dueCountsOfFile(written)->neverAsked, 2);
    EXPECT_EQ(Kartei::dueCountsOfFile(written)->later, 1);
    EXPECT_FALSE(Kartei::dueCountsOfFile(dir.file("missing.lrn")));
    EXPECT_FALSE(Kartei::dueCountsOfFile(dir.file("")));
}

TEST(KarteiFile, LoadReadsLargeFilesPieceByPiece) {
    // Cards across many pieces of the reader, one far larger than a piece, and
    // values with a plain '<': the same cards as from the bytes in memory.
    Kartei source;
    // The i milliseconds added to the answer time are lost on saving, as the file holds seconds.
    // For that reason the loaded cards are compared with those read from the bytes and not with
    // source.
    for (int i = 0; i < 3000; ++i)
        source.addCard(CardBuilder()
                           .name(std::to_string(i))
                           .heading(i % 7 ? "Lektion <" + std::to_string(i / 100) + ">" : "")
                           .table({"a < b", "<x", "y<"}, {"<", "</>"})
                           .answer(1'650'000'000'000 + i, i % 3 ? 100 : 0));
    source.addCard(CardBuilder().name("big").heading(std::string(700 * 1024, 'h')));
    source.loadFromBytes("<kartentyp><feldname>F</feldname></kartentyp>");
    TempDir dir;
    const std::string path = dir.file("k.lrn");
    ASSERT_TRUE(source.save(path));
    std::string bytes;
    ASSERT_TRUE(readWholeFile(path, bytes));

    Kartei fromFile;
    ASSERT_TRUE(fromFile.load(path));
    Kartei fromBytes;
    fromBytes.loadFromBytes(bytes);
    ASSERT_EQ(fromFile.size(), source.size());
    EXPECT_EQ(fromFile.cards(), fromBytes.cards());
    EXPECT_EQ(fromFile.cardTypes(), source.cardTypes());
    EXPECT_EQ(fromFile.maxNumber(), source.maxNumber());
    // Writing the loaded cards again gives the file's own bytes, so no text was lost or doubled
    // where two pieces meet.
    EXPECT_EQ(fromFile.toBytes(), bytes);
    expectSameAsReference(bytes, "");

    // Only regular files are read.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    // With no writer on the other end, opening the fifo for reading could wait forever, and
    // /dev/zero below never reaches an end. Both have to be turned away before reading starts.
    EXPECT_FALSE(fromFile.load(dir.file("fifo")));
    EXPECT_FALSE(fromFile.load("/dev/zero"));
    EXPECT_FALSE(fromFile.load(dir.file("")));
}

namespace {

// Large files are read in two parts at once from this size on.
class TwoPartMinimum {
public:
    explicit TwoPartMinimum(std::size_t bytes) { Kartei::setTwoPartMinimum(bytes); }
    ~TwoPartMinimum() { Kartei::setTwoPartMinimum(4u << 20); }
};

// load of the bytes as a file gives what the reader of bytes in memory gives
// (which the tests above hold to the plain reader).
void expectFileReadsAsBytes(const TempDir& dir, const std::string& bytes, std::string_view prefix) {
    // Each call overwrites the same file, and the last content stays behind for the caller.
    const std::string path = dir.file("parts.lrn");
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; }
    Kartei fromFile;
    fromFile.setMaxNumber(-5);
    ASSERT_TRUE(fromFile.load(path, prefix));
    Kartei fromBytes;
    fromBytes.setMaxNumber(-5);
    fromBytes.loadFromBytes(bytes, prefix);
    ASSERT_EQ(fromFile.size(), fromBytes.size());
    for (std::size_t i = 0; i < fromBytes.size(); ++i)
        ASSERT_EQ(fromFile.cards()[i], fromBytes.cards()[i]) << "card " << i;
    ASSERT_EQ(fromFile.cardTypes(), fromBytes.cardTypes());
    ASSERT_EQ(fromFile.assignments(), fromBytes.assignments());
    ASSERT_EQ(fromFile.maxNumber(), fromBytes.maxNumber());
    ASSERT_EQ(fromFile.randomOrder(), fromBytes.randomOrder());
    // Counting straight from the file has to agree as well, with the same damage in it and without
    // a Kartei being loaded from it.
    ASSERT_EQ(Kartei::dueCountsOfFile(path), fromBytes.dueCounts());
}

} // namespace

TEST(KarteiFile, FilesReadInTwoPartsGiveTheSameCards) {
    // Every file is split near its middle, at a card's opening tag at a line
    // start. Damage and look-alike tags around the middle must give exactly
    // what one reader front to back gives.
    const TwoPartMinimum everyFile(0);
    Kartei source;
    const Millis t = now();
    for (int i = 0; i < 300; ++i)
        source.addCard(CardBuilder()
                           .name(std::to_string(i))
                           .heading(i % 5 ? "Lektion " + std::to_string(i / 20) : "a < b")
                           .table({"der Hund", "<x"}, {"the dog"})
                           .answer(t - (i % 40) * kHour - 17 * kMinute, i % 3 ? 100 : 0));
    source.loadFromBytes("<kartentyp><feldname>F</feldname></kartentyp>");
    source.setMaxNumber(300);
    source.setRandomOrder(true);
    const std::string written = source.toBytes();
    const std::size_t middle = written.size() / 2;
    TempDir dir;
    expectFileReadsAsBytes(dir, written, "");
    {
        Kartei k;
        const std::string path = dir.file("parts.lrn");
        // Loads the file the call above left behind, without a prefix, which would change names
        // and paths and so the bytes.
        ASSERT_TRUE(k.load(path));
        EXPECT_EQ(k.toBytes(), written);
    }

    // The first entry looks exactly like the start of a card on its own line, the kind of place
    // where the file is split. The others break up or create line starts, or close a card too
    // early.
    const std::vector<std::string> inserts = {"\r\n<karte>\r\n", "<karte>", "\n", "\r\n\r\n",
                                              "</karte>\r\n",    "<",       "x",  "\r"};
    std::mt19937 rng(15);
    for (int round = 0; round < 150; ++round) {
        std::string text = written;
        // Within a card or two of the middle, where the parts meet.
        const std::size_t at = middle - 2500 + rng() % 5000;
        if (round % 3 == 0)
            text.erase(at, 1 + rng() % 20);
        else
            text.insert(at, inserts[rng() % inserts.size()]);
        expectFileReadsAsBytes(dir, text, round % 4 ? "" : "pre");
        if (HasFatalFailure())
            return;
    }

    // No card starts behind the middle: one huge last card, a damaged end, or
    // nothing but cards up to the very end.
    Kartei big = source;
    // The heading alone is twice as long as the rest of the file, so the middle falls inside this
    // last card and no further card start follows it.
    big.addCard(CardBuilder().name("big").heading(std::string(written.size() * 2, 'h')));
    // Cutting 30 bytes leaves just "<k" of the karteiZufall element. The third text ends with the
    // last card, and the fourth opens a card after everything else that is never closed.
    for (const std::string& text :
         {big.toBytes(), written.substr(0, written.size() - 30),
          written.substr(0, written.find("<kartentyp>")), written + "\r\n<karte>\r\n"}) {
        expectFileReadsAsBytes(dir, text, "");
        if (HasFatalFailure())
            return;
    }
}
