/*
 * Runs info, stats and resave on a stored sample card file and checks the results, then loads the
 * same sample through Kartei and compares single fields with known values. Because the commands
 * and the direct load share that sample, changing it breaks several tests at once. Wrong calls
 * must end with exit code 2, files that cannot be read or written with 1, and in both cases
 * nothing may go to the normal output.
 */
#include "CliRun.h"
#include "common/AtomicFile.h"
#include "common/ProcessRunner.h"
#include "model/Kartei.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace vokabrix;
namespace fs = std::filesystem;
using test::cli;

namespace {

const std::string kSample = std::string(VOKABRIX_TEST_DATA) + "/sample.lrn";

std::string tempPath(const std::string& name) {
    // The process id keeps two test runs at the same time from writing to the same file.
    return (fs::temp_directory_path() / ("vokabrix-cli-" + std::to_string(::getpid()) + name))
        .string();
}

} // namespace

TEST(CliModel, InfoAndStatsOfAnOldCardFile) {
    ProcessResult info = cli({"info", kSample});
    EXPECT_EQ(info.exitCode, 0) << info.error;
    EXPECT_EQ(info.output, "cards: 2\ncardTypes: 1\nmaxNumber: 7\nkarteiZufall: 1\n");

    // The first card was last answered known in 2020: due now. The second is new.
    ProcessResult stats = cli({"stats", kSample});
    EXPECT_EQ(stats.exitCode, 0) << stats.error;
    EXPECT_EQ(stats.output, "1 0 0 0 1\n");
}

TEST(CliModel, ResaveKeepsEveryByte) {
    const std::string out = tempPath("resave.lrn");
    ProcessResult r = cli({"resave", kSample, out});
    EXPECT_EQ(r.exitCode, 0) << r.error;
    std::string original, written;
    ASSERT_TRUE(readWholeFile(kSample, original));
    ASSERT_TRUE(readWholeFile(out, written));
    // The whole contents are compared as bytes, so even a changed line end would fail.
    EXPECT_EQ(written, original);
    fs::remove(out);
}

TEST(CliModel, SampleReadsAsWritten) {
    Kartei k;
    ASSERT_TRUE(k.load(kSample));
    ASSERT_EQ(k.size(), 2u);
    const Karte& first = k.cards()[0];
    // Texts keep the file's single-byte encoding after loading: ä is the one byte E4, not UTF-8.
    // The backslash in the picture path is kept as well.
    EXPECT_EQ(first.ueberschrift, "Lektion 1: H\xe4user");
    EXPECT_EQ(first.bildVorne, "bitmaps\\1bild1.png");
    EXPECT_EQ(first.frage.size(), 5u);
    EXPECT_TRUE(first.PruefeEingabe);
    EXPECT_EQ(first.layoutVorne.zoom, 0.5);
    EXPECT_EQ(first.layoutVorne.posY, 44);
    ASSERT_EQ(first.abfrage.size(), 3u);
    EXPECT_EQ(first.abfrage[1], (Abfrage{1'600'000'300'000, 0}));
    EXPECT_EQ(k.cards()[1].luecken, (std::vector<Luecke>{{0, 4, true}}));
    // The literal is split because b and e are hex digits and would otherwise be read as part of
    // the \xdc escape.
    EXPECT_EQ(k.cardTypes()[0].feldname[1], "\xdc"
                                            "bersetzung");
}

TEST(CliModel, ErrorsAndUsage) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string errorStart;
    };
    const Case cases[] = {
        {{"stats", "/no/such/file.lrn"}, 1, "Die Datei konnte nicht geladen werden!"},
        {{"info", "/"}, 1, "Die Datei konnte nicht geladen werden!"},
        {{"resave", kSample, "/no/such/folder/x.lrn"},
         1,
         "Die Datei konnte nicht gespeichert werden!"},
        {{}, 2, "Aufruf: vokabrix-cli"},
        {{"stats"}, 2, "Aufruf: vokabrix-cli"},
        {{"stats", "a", "b"}, 2, "Aufruf: vokabrix-cli"},
        {{"frobnicate"}, 2, "Aufruf: vokabrix-cli"},
    };
    for (const auto& c : cases) {
        ProcessResult r = cli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << (c.args.empty() ? "" : c.args[0]);
        // With start position 0, rfind can match only at the very beginning, so this is a prefix
        // test; the message may go on after it.
        EXPECT_EQ(r.error.rfind(c.errorStart, 0), 0u) << r.error;
        EXPECT_EQ(r.output, "");
    }
    ProcessResult help = cli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("stats DATEI"), std::string::npos);
    EXPECT_NE(help.output.find("resave EIN AUS"), std::string::npos);
}
