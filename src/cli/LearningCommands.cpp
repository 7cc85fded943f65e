#include "cli/LearningCommands.h"

#include "cli/Commands.h"
#include "common/Clock.h"
#include "learning/AnswerCheck.h"
#include "common/Cp1252.h"
#include "learning/LearningTexts.h"
#include "learning/TimeMethod.h"
#include "model/Kartei.h"
#include "model/Messages.h"

namespace vokabrix::cli {
namespace {

// Lists the cards in the time method's order now, with a fresh generator for the
// random order of new cards; card names are printed as UTF-8.
int order(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    Kartei kartei;
    if (!kartei.load(args[0])) {
        std::fprintf(err, "%s\n", messages::kLoadFailed);
        return 1;
    }
    Random random;
    for (const auto& entry : timeMethodOrder(kartei, vokabrix::now(), random)) {
        const std::string name = cp1252ToUtf8(kartei.cards()[entry.position].name);
        std::fprintf(out, "%s %s\n", name.c_str(), entry.available ? "due" : "-");
    }
    return 0;
}

// Texts from the command line are compared as Windows-1252 characters when they
// can be, so that a position counts characters; otherwise byte for byte.
std::string asCp1252(const std::string& text) {
    return utf8ToCp1252(text).value_or(text);
}

int compare(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    const std::string expected(trimWhitespace(asCp1252(args[0])));
    const std::string typed(trimWhitespace(asCp1252(args[1])));
    const auto result = fehlerFinden(expected, typed);
    if (!result) {
        std::fprintf(err, "%s\n", texts::kCompareFailed);
        return 1;
    }
    std::fprintf(out, "%zu\n", result->distance);
    for (const auto& d : result->differences)
        std::fprintf(out, "%d %zu\n", static_cast<int>(d.kind), d.position);
    return 0;
}

} // namespace

void registerLearningCommands() {
    registerCommand({"order", "order DATEI",
                     "Karten in der Reihenfolge der Zeitmethode, je mit due (fällig oder neu) "
                     "oder -",
                     1, order});
    registerCommand({"compare", "compare ERWARTET EINGABE",
                     "vergleicht zwei Antworten: Abstand, dann je Unterschied Art und Position", 2,
                     compare});
}

} // namespace vokabrix::cli
