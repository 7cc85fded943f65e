#include "cli/CheckCommands.h"

#include "check/CardFileCheck.h"
#include "check/ReportText.h"
#include "check/UnusedFiles.h"
#include "cli/Commands.h"
#include "model/CardFileLock.h"
#include "model/Messages.h"

#include <ctime>

namespace vokabrix::cli {
namespace {

constexpr const char* kMoveUnused = "--move-unused";

// Exit code 0 when the report finds nothing, 1 when it finds something or the
// card file cannot be read, 2 for wrong arguments.
int check(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    std::string cardFile;
    bool move = false;
    for (const std::string& arg : args) {
        if (arg == kMoveUnused)
            move = true;
        else if (cardFile.empty() && !arg.starts_with("--"))
            cardFile = arg;
        else
            return 2;
    }
    if (cardFile.empty())
        return 2;
    Kartei kartei;
    std::string why;
    if (!kartei.load(cardFile, {}, &why)) {
        std::fprintf(err, "%s\n", messages::kLoadFailed);
        if (!why.empty())
            std::fprintf(err, "%s\n", why.c_str());
        return 1;
    }
    const check::CheckReport report =
        check::checkCardFile({cardFile, check::cardListOf(kartei), {}, {}});
    std::fputs(check::reportText(report).c_str(), out);
    if (move && !report.unused.empty()) {
        // Not while the program has the card file open: it may be writing
        // a file the check took for unused, a recording for instance.
        CardFileLock lock;
        std::string holder;
        if (lock.acquire(cardFile, &holder) == CardFileLock::Result::HeldByOther) {
            std::fprintf(err,
                         "Die Kartei ist in einem anderen Programm geöffnet (%s); es wird "
                         "nichts verschoben.\n",
                         holder.c_str());
            return 1;
        }
        std::fprintf(
            out, "\n%s",
            check::moveOutcomeText(check::moveUnusedFiles(report, std::time(nullptr))).c_str());
    }
    return report.findings() == 0 ? 0 : 1;
}

} // namespace

void registerCheckCommands() {
    Command command{"check", "check DATEI [--move-unused]",
                    "prüft die Kartei und ihre Medien; mit --move-unused werden unbenutzte "
                    "Dateien beiseite verschoben",
                    1, check};
    command.optionalCount = 1;
    registerCommand(std::move(command));
}

} // namespace vokabrix::cli
