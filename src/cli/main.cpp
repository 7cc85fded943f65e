// vokabrix-cli: the card file model without windows, for scripts.

#include "cli/CheckCommands.h"
#include "cli/Commands.h"
#include "cli/ExportCommands.h"
#include "cli/LearningCommands.h"
#include "cli/WordListCommands.h"

#include <cstdio>
#include <string>
#include <vector>

// Passes the arguments without the program name. The register calls come before run, so that each
// group of commands is in place when run handles the arguments; its result becomes the exit
// status.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    vokabrix::cli::registerLearningCommands();
    vokabrix::cli::registerExportCommands();
    vokabrix::cli::registerWordListCommands();
    vokabrix::cli::registerCheckCommands();
    return vokabrix::cli::run(args, stdout, stderr);
}
