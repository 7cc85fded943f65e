/*
 * Starts what a card names as its plug-in: a document through the current DocumentOpener, or a
 * program with arguments through the ProcessRunner. The outcome tells whether a start was
 * attempted and whether it worked, with a message for the user if not.
 */
#include "learning/CardPlugin.h"

#include "common/Cp1252.h"
#include "learning/LearningTexts.h"

namespace vokabrix {
namespace {

DocumentOpener* g_opener = nullptr;

std::string withName(std::string_view text, const std::string& cp1252Name) {
    std::string out(text);
    // Only the first "%s" is replaced; a text without one is returned as it is.
    const auto at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, cp1252ToUtf8(cp1252Name));
    return out;
}

} // namespace

bool XdgDocumentOpener::open(const std::string& document) {
    // A relative name starting with '-' would be read as an option.
    const std::string path = document.starts_with('-') ? "./" + document : document;
    ProcessRunner& runner = runner_ ? *runner_ : processRunner();
    return runner.run({"xdg-open", path}).succeeded();
}

DocumentOpener& documentOpener() {
    static XdgDocumentOpener defaultOpener;
    return g_opener ? *g_opener : defaultOpener;
}

void setDocumentOpener(DocumentOpener* opener) {
    // Only the pointer is kept, so the opener must live until another is set; nullptr brings the
    // default back.
    g_opener = opener;
}

PluginOutcome runCardPlugin(const Karte& card, ProcessRunner& processes,
                            DocumentOpener& documents) {
    PluginOutcome outcome;
    if (card.kartePlugin.empty())
        return outcome;
    outcome.attempted = true;
    // The match is exact: any other parameter, even "file", is split into program arguments.
    if (card.karteParam == "FILE") {
        outcome.started = documents.open(card.kartePlugin);
        if (!outcome.started)
            outcome.failure = withName(texts::kDocumentNotOpened, card.kartePlugin);
        return outcome;
    }
    std::vector<std::string> argv{card.kartePlugin};
    for (auto& argument : splitCommandLine(card.karteParam))
        argv.push_back(std::move(argument));
    // Starting is enough here, whereas opening a document also needs xdg-open to succeed.
    outcome.started = processes.run(argv).started;
    if (!outcome.started)
        outcome.failure = withName(texts::kProgramNotStarted, card.kartePlugin);
    return outcome;
}

} // namespace vokabrix
