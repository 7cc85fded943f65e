#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace vokabrix {

struct ProcessOptions {
    std::string workingDirectory;         // empty: the current one
    std::chrono::milliseconds timeout{0}; // 0: wait without limit
    bool wait = true;                     // false: start detached, return at once
    bool captureOutput = false;           // collect stdout and stderr
};

struct ProcessResult {
    bool started = false;  // false: the program could not be started (see error)
    bool timedOut = false; // killed after the time limit
    int exitCode = -1;     // exit status, or -1 when killed by a signal
    std::string output;    // stdout, when captured
    std::string error;     // stderr when captured, or why the start failed

    bool succeeded() const { return started && !timedOut && exitCode == 0; }
};

// Starts programs from an argument vector; never through a shell.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual ProcessResult run(const std::vector<std::string>& argv,
                              const ProcessOptions& options = {}) = 0;
};

class PosixProcessRunner : public ProcessRunner {
public:
    ProcessResult run(const std::vector<std::string>& argv,
                      const ProcessOptions& options = {}) override;
};

// The runner the program uses; tests may install their own.
ProcessRunner& processRunner();
void setProcessRunner(ProcessRunner* runner); // nullptr restores the default

// Splits a command line into arguments the way a shell would split words:
// blanks separate, double and single quotes group, a backslash escapes the next
// character outside single quotes. Nothing is expanded or interpreted.
std::vector<std::string> splitCommandLine(std::string_view line);

// True when the program exists as a path or can be found on PATH and is executable.
bool programExists(const std::string& program);

} // namespace vokabrix
