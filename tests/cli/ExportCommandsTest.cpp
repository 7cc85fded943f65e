/*
 * Runs the pack, unpack, latex and import commands of vokabrix-cli as separate processes and
 * checks exit code, messages and the files left behind. The fixture gives each test its own
 * temporary folder with a small card file, vok/vok.lrn, and one text beside it. Tests usually pack
 * that folder and unpack the archive into another, then compare the two. cli captures the output,
 * while measuredCli discards it and returns the peak memory instead.
 */
#include "CliRun.h"
#include "common/AtomicFile.h"
#include "common/ProcessRunner.h"
#include "model/Kartei.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

using namespace vokabrix;
namespace fs = std::filesystem;
using test::cli;
using test::measuredCli;

namespace {

// Sets the unpacked size the local and the central header give for the entry
// named name.
void claimSize(std::string& archive, const std::string& name, std::uint32_t claim) {
    int patched = 0;
    // The name can also occur in places that are not headers, so a hit counts only if a signature
    // stands at the right distance before it. The fixed part of a local header is 30 bytes with
    // the unpacked size at 22, that of a central one 46 bytes with the size at 24.
    for (std::size_t at = archive.find(name); at != std::string::npos;
         at = archive.find(name, at + 1)) {
        for (auto [signature, nameAt, sizeAt] :
             {std::tuple{"PK\x03\x04", 30, 22}, std::tuple{"PK\x01\x02", 46, 24}}) {
            // Tested first because the offsets are unsigned: at - nameAt would wrap for a hit near
            // the start.
            if (at < std::size_t(nameAt) || archive.compare(at - nameAt, 4, signature) != 0)
                continue;
            // ZIP stores numbers lowest byte first: 4000000000 is 0xEE6B2800 and is written as 00
            // 28 6B EE.
            for (int i = 0; i < 4; ++i)
                archive[at - nameAt + sizeAt + i] = static_cast<char>((claim >> (8 * i)) & 0xFF);
            ++patched;
        }
    }
    // One local and one central header; any other count means the archive was not changed as
    // intended.
    EXPECT_EQ(patched, 2) << name;
}

class CliExport : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vokabrix-cli-export-XXXXXX").string();
        // mkdtemp replaces the six X in place, so root_ can take the name only afterwards.
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        root_ = pattern;
        Kartei kartei;
        Karte card;
        card.name = "1";
        card.ueberschrift = "Tiere";
        card.textVorne = "texte/1text1.txt";
        kartei.addCard(card);
        fs::create_directories(root_ / "vok/texte");
        ASSERT_TRUE(kartei.save((root_ / "vok/vok.lrn").string()));
        // The unnamed stream closes at the end of the statement, so the text is in the file before
        // a command runs.
        std::ofstream(root_ / "vok/texte/1text1.txt") << "Hund";
    }
    void TearDown() override {
        // With an error code remove_all reports a failure there and does not throw out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::string read(const fs::path& path) {
        std::string bytes;
        readWholeFile(path.string(), bytes);
        return bytes;
    }
    fs::path root_;
};

TEST_F(CliExport, PackThenUnpackPrintsTheCardFile) {
    ProcessResult pack =
        cli({"pack", (root_ / "vok/vok.lrn").string(), (root_ / "vok.zip").string()});
    ASSERT_EQ(pack.exitCode, 0) << pack.error;
    ProcessResult unpack = cli({"unpack", (root_ / "vok.zip").string(), (root_ / "neu").string()});
    ASSERT_EQ(unpack.exitCode, 0) << unpack.error;
    EXPECT_EQ(unpack.output, (root_ / "neu/vok.lrn").string() + "\n");
    EXPECT_EQ(read(root_ / "neu/vok.lrn"), read(root_ / "vok/vok.lrn"));
    // pack was given only the card file; the text arrives because the files beside it are packed
    // too.
    EXPECT_EQ(read(root_ / "neu/texte/1text1.txt"), "Hund");
}

TEST_F(CliExport, LatexWritesTheDocument) {
    ProcessResult r =
        cli({"latex", (root_ / "vok/vok.lrn").string(), (root_ / "vok.tex").string()});
    ASSERT_EQ(r.exitCode, 0) << r.error;
    const std::string tex = read(root_ / "vok.tex");
    // The searched text runs across the line break, so it also checks the CRLF ending and that the
    // listing follows its heading directly.
    EXPECT_NE(tex.find("\\section*{Tiere} \r\n\\lstinputlisting"), std::string::npos);
    EXPECT_NE(tex.find("{texte/1text1.txt}\r\n\\antwort"), std::string::npos);
}

TEST_F(CliExport, FailuresExitWithOneAndAGermanMessage) {
    std::ofstream(root_ / "kein.zip") << "kein Archiv";
    // Covers a missing input, a target folder that does not exist, a file that is no archive and
    // an archive that is not there.
    const std::vector<std::vector<std::string>> calls = {
        {"latex", (root_ / "fehlt.lrn").string(), (root_ / "a.tex").string()},
        {"latex", (root_ / "vok/vok.lrn").string(), (root_ / "fehlt/a.tex").string()},
        {"pack", (root_ / "fehlt.lrn").string(), (root_ / "a.zip").string()},
        {"unpack", (root_ / "kein.zip").string(), (root_ / "ziel").string()},
        {"unpack", (root_ / "fehlt.zip").string(), (root_ / "ziel2").string()},
    };
    for (const auto& call : calls) {
        ProcessResult r = cli(call);
        EXPECT_EQ(r.exitCode, 1) << call[0] << " " << call[1];
        EXPECT_FALSE(r.error.empty()) << call[0];
    }
    // An archive without a card file unpacks, but finds none.
    fs::create_directories(root_ / "nur/texte");
    std::ofstream(root_ / "nur/texte/a.txt") << "a";
    std::ofstream(root_ / "nur/notiz.txt") << "n";
    ASSERT_EQ(
        cli({"pack", (root_ / "nur/notiz.txt").string(), (root_ / "nur.zip").string()}).exitCode,
        0);
    ProcessResult none = cli({"unpack", (root_ / "nur.zip").string(), (root_ / "ziel3").string()});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.error.find("Lerndatei"), std::string::npos);
}

// An import of a long word list makes a folder of more than a hundred
// thousand text files; its archive unpacks again as it was packed.
TEST_F(CliExport, AFolderOfManyFilesMadeByAnImportPacksAndUnpacksAgain) {
    {
        // The block closes the list before the import reads it. Two texts for each of 50001 lines
        // make 100002 files, more than the 65535 entries a ZIP end record can count without ZIP64.
        std::ofstream list(root_ / "liste.tsv");
        for (int i = 1; i <= 50001; ++i)
            list << "Wort" << i << "\tword" << i << "\n";
    }
    const fs::path lrn = root_ / "gross/gross.lrn";
    ASSERT_EQ(cli({"import", (root_ / "liste.tsv").string(), lrn.string()}).exitCode, 0);
    ASSERT_GT(
        std::distance(fs::directory_iterator(root_ / "gross/texte"), fs::directory_iterator()),
        100000);
    const ProcessResult pack = cli({"pack", lrn.string(), (root_ / "gross.zip").string()});
    ASSERT_EQ(pack.exitCode, 0) << pack.error;
    const ProcessResult unpack =
        cli({"unpack", (root_ / "gross.zip").string(), (root_ / "neu").string()});
    ASSERT_EQ(unpack.exitCode, 0) << unpack.error;
    EXPECT_EQ(read(root_ / "neu/gross.lrn"), read(lrn));
    EXPECT_EQ(
        std::distance(fs::directory_iterator(root_ / "neu/texte"), fs::directory_iterator()),
        std::distance(fs::directory_iterator(root_ / "gross/texte"), fs::directory_iterator()));
    // A text of the first card and one of the last, so both ends of the long archive are compared.
    for (const char* name : {"1text1.txt", "50001text2.txt"})
        EXPECT_EQ(read(root_ / "neu/texte" / name), read(root_ / "gross/texte" / name)) << name;
}

// A link that is already in the target folder is never written through.
TEST_F(CliExport, UnpackDoesNotWriteThroughALinkInTheTarget) {
    ASSERT_EQ(
        cli({"pack", (root_ / "vok/vok.lrn").string(), (root_ / "vok.zip").string()}).exitCode, 0);
    std::ofstream(root_ / "victim.txt") << "wichtig";
    fs::create_directories(root_ / "ziel");
    // The link's target is resolved from ziel, so it leads to victim.txt in root_.
    fs::create_symlink("../victim.txt", root_ / "ziel/vok.lrn");
    const ProcessResult r =
        cli({"unpack", (root_ / "vok.zip").string(), (root_ / "ziel").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.error, "Im Zielordner gibt es schon vok.lrn; die Zipdatei wird nicht entpackt.\n");
    EXPECT_EQ(read(root_ / "victim.txt"), "wichtig");
    EXPECT_TRUE(fs::is_symlink(root_ / "ziel/vok.lrn"));
    // The link is the only entry, so the refusal leaves no unpacked file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "ziel"), fs::directory_iterator()), 1);
}

// Entries are streamed to their files: neither a 256 MiB entry nor one whose
// headers claim four billion bytes takes memory by its size.
TEST_F(CliExport, UnpackTakesBoundedMemoryWhateverAnEntryHoldsOrClaims) {
    // Packed before the large file is added to the same folder, which keeps this archive small.
    ASSERT_EQ(
        cli({"pack", (root_ / "vok/vok.lrn").string(), (root_ / "klein.zip").string()}).exitCode,
        0);
    std::string claimed = read(root_ / "klein.zip");
    // Just fits the 32-bit size field, which ends at 4294967295. The entry really holds the 4
    // bytes of Hund.
    claimSize(claimed, "texte/1text1.txt", 4000000000u);
    std::ofstream(root_ / "behauptet.zip", std::ios::binary) << claimed;
    const std::uintmax_t size = std::uintmax_t{256} << 20;
    const fs::path sound = root_ / "vok/klaenge/gross.mp3";
    fs::create_directories(sound.parent_path());
    // resize_file needs a file that exists; it then extends it with zero bytes, which need not be
    // written one by one and compress very well.
    std::ofstream(sound).close();
    fs::resize_file(sound, size);
    ASSERT_EQ(
        cli({"pack", (root_ / "vok/vok.lrn").string(), (root_ / "gross.zip").string()}).exitCode,
        0);
    // Makes sure the entry was compressed, to under a hundredth of 268435456 bytes. High memory
    // use could then only come from the unpacked size.
    ASSERT_LT(fs::file_size(root_ / "gross.zip"), size / 100);

    // The small archive gives the baseline, so the memory the program takes anyway does not count
    // against the limit.
    const auto [smallExit, smallPeak] =
        measuredCli({"unpack", (root_ / "klein.zip").string(), (root_ / "ziel0").string()});
    ASSERT_EQ(smallExit, 0);
    // 65536 KiB is a quarter of the large entry's 262144 KiB, so holding that entry whole in
    // memory would fail the test.
    const long limit = 64 * 1024; // KiB beyond what unpacking a small archive takes
    const auto [bigExit, bigPeak] =
        measuredCli({"unpack", (root_ / "gross.zip").string(), (root_ / "ziel1").string()});
    EXPECT_EQ(bigExit, 0);
    EXPECT_EQ(fs::file_size(root_ / "ziel1/klaenge/gross.mp3"), size);
    EXPECT_LT(bigPeak - smallPeak, limit) << bigPeak << " KiB against " << smallPeak;
    const auto [claimExit, claimPeak] =
        measuredCli({"unpack", (root_ / "behauptet.zip").string(), (root_ / "ziel2").string()});
    EXPECT_EQ(claimExit, 1);
    EXPECT_LT(claimPeak - smallPeak, limit) << claimPeak << " KiB against " << smallPeak;
    // The entry that does not match its claimed size leaves no partial file, though the target
    // folder itself is there.
    EXPECT_TRUE(fs::is_empty(root_ / "ziel2"));
}

} // namespace
