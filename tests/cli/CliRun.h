#pragma once

// vokabrix-cli run as a program, the way scripts use it.

#include "common/ProcessRunner.h"

#include <chrono>
#include <string>
#include <vector>

namespace vokabrix::test {

// Runs vokabrix-cli with the arguments; output and errors captured.
inline ProcessResult cli(std::vector<std::string> args) {
    args.insert(args.begin(), VOKABRIX_CLI);
    ProcessOptions options;
    options.captureOutput = true;
    options.timeout = std::chrono::seconds(60);
    return processRunner().run(args, options);
}

} // namespace vokabrix::test
