/*
 * Keeps the table of sub-commands and dispatches to them. run registers the built-in commands,
 * finds the entry named by the first argument, checks the number of remaining arguments and calls
 * the entry with them. Handlers therefore index args without checking, and their return value
 * becomes the exit code. Answers go to out; errors, and the usage after a wrong call, go to err.
 */
#include "cli/Commands.h"

#include "model/Kartei.h"
#include "model/Messages.h"

#include <algorithm>

namespace vokabrix::cli {
namespace {

// A local static is built on first use, so a command can be registered at any point of start-up,
// whatever the order of initialization.
std::vector<Command>& commands() {
    static std::vector<Command> list;
    return list;
}

void printUsage(std::FILE* to) {
    std::fprintf(to, "Aufruf: vokabrix-cli BEFEHL ...\n\nBefehle:\n");
    for (const auto& c : commands())
        std::fprintf(to, "  %-28s %s\n", c.usage.c_str(), c.description.c_str());
    std::fprintf(to, "  %-28s %s\n", "--help", "zeigt diese Hilfe");
}

int stats(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    // Only the answers are needed: counted as the file is read, no card is built.
    const auto counts = Kartei::dueCountsOfFile(args[0]);
    if (!counts) {
        std::fprintf(err, "%s\n", messages::kLoadFailed);
        return 1;
    }
    const DueCounts& c = *counts;
    std::fprintf(out, "%lld %lld %lld %lld %lld\n", static_cast<long long>(c.dueNow),
                 static_cast<long long>(c.withinDay), static_cast<long long>(c.withinTwoWeeks),
                 static_cast<long long>(c.later), static_cast<long long>(c.neverAsked));
    return 0;
}

// The output is touched only after the input has loaded completely.
int resave(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    Kartei kartei;
    if (!kartei.load(args[0])) {
        std::fprintf(err, "%s\n", messages::kLoadFailed);
        return 1;
    }
    if (!kartei.save(args[1])) {
        std::fprintf(err, "%s\n", messages::kSaveFailed);
        return 1;
    }
    return 0;
}

int info(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    Kartei kartei;
    if (!kartei.load(args[0])) {
        std::fprintf(err, "%s\n", messages::kLoadFailed);
        return 1;
    }
    std::fprintf(out, "cards: %zu\n", kartei.size());
    std::fprintf(out, "cardTypes: %zu\n", kartei.cardTypes().size());
    std::fprintf(out, "maxNumber: %d\n", kartei.maxNumber());
    std::fprintf(out, "karteiZufall: %d\n", kartei.randomOrder() ? 1 : 0);
    return 0;
}

// Runs its body once, at the first run. Repeating it would replace any command registered since
// under one of these names.
void registerBuiltins() {
    static bool done = false;
    if (done)
        return;
    done = true;
    registerCommand({"stats", "stats DATEI",
                     "fällige Karten: jetzt, heute, in zwei Wochen, später, nie abgefragt", 1,
                     stats});
    registerCommand({"resave", "resave EIN AUS", "liest EIN und speichert es als AUS", 2, resave});
    registerCommand(
        {"info", "info DATEI", "Kartenzahl, Kartentypen, maxNumber, karteiZufall", 1, info});
}

} // namespace

void registerCommand(Command command) {
    auto& list = commands();
    // A command with a known name replaces the old one and moves to the end of the usage list.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Command& c) { return c.name == command.name; }),
               list.end());
    list.push_back(std::move(command));
}

int run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    registerBuiltins();
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        printUsage(out);
        return 0;
    }
    if (args.empty()) {
        printUsage(err);
        return 2;
    }
    for (const auto& c : commands()) {
        if (c.name != args[0])
            continue;
        const std::size_t given = args.size() - 1;
        // The first test keeps the subtraction from wrapping below zero. With one required and one
        // optional argument, 1 or 2 pass, while 3 leaves 2 over and is refused.
        if (given < c.argumentCount || given - c.argumentCount > c.optionalCount) {
            printUsage(err);
            return 2;
        }
        // The copy leaves out the command name, so args[0] is the first real argument. c refers
        // into the table, so a running command must not register another.
        return c.run(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
    }
    printUsage(err);
    return 2;
}

} // namespace vokabrix::cli
