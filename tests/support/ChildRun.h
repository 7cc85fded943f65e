#pragma once

// Memory checks in a process of their own: the running test starts its own
// binary again with only itself selected, and the child knows by its role
// what to do. The parent gets the child's peak memory, so tests compare a
// hostile input with an ordinary one (a peer in the same run) instead of
// timing anything.
//
//     if (childRole() == "huge") { showTheHugeThing(); return; }
//     if (!childRole().empty()) { showTheOrdinaryThing(); return; }
//     const auto huge = peakMemoryOfChild("huge"), plain = peakMemoryOfChild("plain");

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vokabrix::test {

inline constexpr const char* kChildRoleVariable = "VOKABRIX_TEST_CHILD_ROLE";

// The role this process was started with; empty in the test run itself.
inline std::string childRole() {
    const char* role = std::getenv(kChildRoleVariable);
    return role ? role : "";
}

// Runs the current test in a new process of this binary with the given role.
// The child's peak resident memory in bytes; nothing when it did not pass.
inline std::optional<long> peakMemoryOfChild(const std::string& role) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind(std::string(kChildRoleVariable) + "=", 0) != 0)
            env.emplace_back(*e);
    env.push_back(std::string(kChildRoleVariable) + "=" + role);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::vector<char*> argv = {self.data(), const_cast<char*>(filter.c_str()), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) != 0)
        return std::nullopt;
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0)
        if (errno != EINTR)
            return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return usage.ru_maxrss * 1024L; // kilobytes
}

} // namespace vokabrix::test
