#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace vokabrix::cli {

// Exit codes: 0 done, 1 a file could not be read or written, 2 wrong arguments.
int run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

// A sub-command: its name, its usage line and what it does.
struct Command {
    std::string name;
    std::string usage;       // e.g. "stats FILE"
    std::string description; // one German line
    std::size_t argumentCount;
    std::function<int(const std::vector<std::string>& args, std::FILE* out, std::FILE* err)> run;
    // Arguments that may follow the required ones (options such as "--move-unused").
    std::size_t optionalCount = 0;
};

// Adds a sub-command; later layers register theirs at start-up.
void registerCommand(Command command);

} // namespace vokabrix::cli
