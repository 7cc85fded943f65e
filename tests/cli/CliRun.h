#pragma once

// vokabrix-cli run as a program, the way scripts use it.

#include "common/ProcessRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// One vokabrix-cli run with its output thrown away: the exit code and the
// peak memory of the process in KiB.
inline std::pair<int, long> measuredCli(std::vector<std::string> args) {
    args.insert(args.begin(), VOKABRIX_CLI);
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, VOKABRIX_CLI, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {-1, 0};
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

} // namespace vokabrix::test
