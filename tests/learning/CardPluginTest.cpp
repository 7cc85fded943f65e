/*
 * Checks how a card's program and parameter become a started process or an opened document, and
 * how a failure is put into words. runCardPlugin() gets the card together with a process runner
 * and a document opener; the fakes log what reaches them, and one test uses PosixProcessRunner to
 * start a real program. PluginOutcome keeps apart whether anything was attempted, whether it
 * started, and the message if not.
 */
#include "learning/CardPlugin.h"

#include "LearningFakes.h"
#include "support/CardBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using namespace vokabrix;
using test::EventLog;

namespace {

// Sets just the two fields that matter here; the rest of the card keeps its defaults.
Karte pluginCard(std::string program, std::string param) {
    Karte card;
    card.kartePlugin = std::move(program);
    card.karteParam = std::move(param);
    return card;
}

} // namespace

TEST(CardPlugin, ProgramGetsItsParameterAsArguments) {
    struct Case {
        const char* program;
        const char* param;
        const char* run;
    };
    // The parameter is split at blanks, and single quotes hold 'b c' together as one argument.
    // Characters such as ; $ and ` arrive unchanged because no shell interprets them. The program
    // itself is not split, so "/opt/my quiz" stays one entry.
    const Case cases[] = {
        {"quiz", "", "run: [quiz]"},
        {"quiz", "-a 'b c' d;rm", "run: [quiz] [-a] [b c] [d;rm]"},
        {"/opt/my quiz", "$HOME `x`", "run: [/opt/my quiz] [$HOME] [`x`]"},
        {"viewer", "file", "run: [viewer] [file]"}, // only "FILE" names a document
    };
    for (const auto& c : cases) {
        EventLog log;
        test::FakeProcesses processes(log);
        test::FakeDocuments documents(log);
        const PluginOutcome outcome =
            runCardPlugin(pluginCard(c.program, c.param), processes, documents);
        EXPECT_TRUE(outcome.attempted);
        EXPECT_TRUE(outcome.started);
        EXPECT_EQ(log.events, std::vector<std::string>{c.run});
    }
}

TEST(CardPlugin, DocumentOpensWithTheDesktopsApplication) {
    EventLog log;
    test::FakeProcesses processes(log);
    test::FakeDocuments documents(log);
    EXPECT_TRUE(runCardPlugin(pluginCard("texte/Plan.pdf", "FILE"), processes, documents).started);
    EXPECT_EQ(log.events, std::vector<std::string>{"open: texte/Plan.pdf"});

    // The fake still logs the attempt but now reports that the document could not be opened.
    documents.opens = false;
    // The card holds byte E4, which is ä in CP1252; the expected message spells it in UTF-8, so
    // the name has to be converted on the way.
    const PluginOutcome failed =
        runCardPlugin(pluginCard("Pl\xE4ne.pdf", "FILE"), processes, documents);
    EXPECT_FALSE(failed.started);
    EXPECT_EQ(failed.failure, "Das Dokument \"Pläne.pdf\" konnte nicht geöffnet werden.");
}

TEST(CardPlugin, MissingProgramIsReported) {
    EventLog log;
    test::FakeProcesses processes(log);
    test::FakeDocuments documents(log);
    processes.missing.insert("gibtsnicht");
    const PluginOutcome outcome =
        runCardPlugin(pluginCard("gibtsnicht", "x"), processes, documents);
    EXPECT_TRUE(outcome.attempted);
    EXPECT_FALSE(outcome.started);
    EXPECT_EQ(outcome.failure, "Das Programm \"gibtsnicht\" konnte nicht gestartet werden.");
}

TEST(CardPlugin, NoPluginNothingRuns) {
    EventLog log;
    test::FakeProcesses processes(log);
    test::FakeDocuments documents(log);
    // An empty program decides the matter even though the parameter is the document keyword.
    EXPECT_FALSE(runCardPlugin(pluginCard("", "FILE"), processes, documents).attempted);
    EXPECT_TRUE(log.events.empty());
}

TEST(CardPlugin, RealProgramsRunAndWait) {
    PosixProcessRunner runner;
    test::EventLog log;
    test::FakeDocuments documents(log);
    const std::string marker = testing::TempDir() + "plugin-ran";
    // A marker left by an earlier run would make the existence check below pass without the
    // program having run.
    std::remove(marker.c_str());
    EXPECT_TRUE(runCardPlugin(pluginCard("touch", marker), runner, documents).started);
    EXPECT_TRUE(std::filesystem::exists(marker)); // done once the call returns

    const PluginOutcome missing =
        runCardPlugin(pluginCard("/nonexistent/quiz", ""), runner, documents);
    EXPECT_FALSE(missing.started);
    // The wording is left open here; it is enough that a real failed start is reported with some
    // text.
    EXPECT_FALSE(missing.failure.empty());
}

TEST(CardPlugin, XdgOpenGetsTheDocumentAsOneArgument) {
    EventLog log;
    test::FakeProcesses processes(log);
    XdgDocumentOpener opener(processes);
    EXPECT_TRUE(opener.open("texte/mein Plan.pdf"));
    // A leading dash would be read as an option, so the name is expected with "./" in front; it
    // still denotes the same file.
    EXPECT_TRUE(opener.open("-x.pdf"));
    processes.missing.insert("xdg-open");
    // The failed start appears in the log as well, because the fake writes its line before it
    // looks the program up in missing.
    EXPECT_FALSE(opener.open("a.pdf"));
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"run: [xdg-open] [texte/mein Plan.pdf]",
                                        "run: [xdg-open] [./-x.pdf]", "run: [xdg-open] [a.pdf]"}));
}
