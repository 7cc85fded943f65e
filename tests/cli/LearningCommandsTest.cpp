/*
 * Runs the order and compare commands of the command-line program and checks exit code, output and
 * error text. For order, a helper first saves a small card file with one answer in the future, one
 * long past and new cards around them; the tests then compare the printed list with a fixed text.
 * For compare, a table pairs expected and typed words with the exact output.
 */
#include "CliRun.h"
#include "common/ProcessRunner.h"
#include "model/Kartei.h"
#include "support/CardBuilder.h"

#include <gtest/gtest.h>

#include <string>

using namespace vokabrix;
using test::CardBuilder;
using test::cli;

namespace {

std::string cardFile(const char* name, bool randomOrder) {
    // Answer times relative to the real clock, which the command reads.
    const Millis now = vokabrix::now();
    Kartei kartei;
    // An answer a day ahead of the clock is still in the future when the command runs, so this
    // card prints "-" and comes last although it is added first.
    kartei.addCard(CardBuilder().name("Zukunft").answers({{now + 24 * kHour, true}}));
    kartei.addCard(CardBuilder().name("n0"));
    kartei.addCard(CardBuilder().name("alt").answers({{978'307'200'000, true}})); // 2001
    kartei.addCard(CardBuilder().name("B\xE4r"));
    for (const char* n : {"n2", "n3", "n4"})
        kartei.addCard(CardBuilder().name(n));
    kartei.setRandomOrder(randomOrder);
    const std::string path = testing::TempDir() + name;
    EXPECT_TRUE(kartei.save(path));
    return path;
}

} // namespace

TEST(CliOrder, ListsTheTimeMethodsOrder) {
    const ProcessResult result = cli({"order", cardFile("order.lrn", false)});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "alt due\nn0 due\nBär due\nn2 due\nn3 due\nn4 due\nZukunft -\n");
}

TEST(CliOrder, ShufflesNewCardsWithAFreshGenerator) {
    // The five new cards n0 Bär n2 n3 n4 in the order 4 1 3 2 0, every time.
    const std::string path = cardFile("zufall.lrn", true);
    const std::string expected = "alt due\nn4 due\nBär due\nn3 due\nn2 due\nn0 due\nZukunft -\n";
    EXPECT_EQ(cli({"order", path}).output, expected);
    EXPECT_EQ(cli({"order", path}).output, expected);
}

TEST(CliOrder, MissingFileIsReported) {
    const ProcessResult result = cli({"order", testing::TempDir() + "fehlt.lrn"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.error, "Die Datei konnte nicht geladen werden!\n");
    EXPECT_EQ(result.output, "");
}

TEST(CliCompare, PrintsDistanceAndDifferences) {
    struct Case {
        const char* expected;
        const char* typed;
        const char* output;
    };
    // After the distance comes one line per difference, a kind and a zero-based position: "Hause"
    // has an extra letter at 4 (kind 1), "Hau" lacks the one at 3 (kind 0), "Hnud" differs at 1
    // and 2 (kind 2). An empty expected text gives the distance alone.
    const Case cases[] = {
        {"Haus", "Haus", "0\n"},
        {"Haus", "Hause", "1\n1 4\n"},
        {"Hund", "Hnud", "2\n2 1\n2 2\n"},
        {"  Haus ", "Hau", "1\n0 3\n"}, // trimmed
        {"Bär", "Bar", "1\n2 1\n"},     // positions count characters
        {"", "Haus", "4\n"},
    };
    for (const auto& c : cases) {
        const ProcessResult result = cli({"compare", c.expected, c.typed});
        EXPECT_EQ(result.exitCode, 0) << c.expected << "/" << c.typed;
        EXPECT_EQ(result.output, c.output) << c.expected << "/" << c.typed;
    }
    EXPECT_EQ(cli({"compare", "Haus"}).exitCode, 2);
}
