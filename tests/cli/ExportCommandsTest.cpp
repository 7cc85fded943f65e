#include "CliRun.h"
#include "common/AtomicFile.h"
#include "common/ProcessRunner.h"
#include "model/Kartei.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

using namespace vokabrix;
namespace fs = std::filesystem;
using test::cli;

namespace {

class CliExport : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vokabrix-cli-export-XXXXXX").string();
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
        std::ofstream(root_ / "vok/texte/1text1.txt") << "Hund";
    }
    void TearDown() override {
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
    EXPECT_EQ(read(root_ / "neu/texte/1text1.txt"), "Hund");
}

TEST_F(CliExport, LatexWritesTheDocument) {
    ProcessResult r =
        cli({"latex", (root_ / "vok/vok.lrn").string(), (root_ / "vok.tex").string()});
    ASSERT_EQ(r.exitCode, 0) << r.error;
    const std::string tex = read(root_ / "vok.tex");
    EXPECT_NE(tex.find("\\section*{Tiere} \r\n\\lstinputlisting"), std::string::npos);
    EXPECT_NE(tex.find("{texte/1text1.txt}\r\n\\antwort"), std::string::npos);
}

TEST_F(CliExport, FailuresExitWithOneAndAGermanMessage) {
    std::ofstream(root_ / "kein.zip") << "kein Archiv";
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

} // namespace
