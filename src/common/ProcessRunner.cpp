/*
 * Runs other programs and collects their exit code and output. run() either hands a detached start
 * to runDetached(), or spawns the child, then polls for its exit and its pipes in one loop until
 * both are done or the time limit strikes. Both ways build their argument array with makeArgv()
 * and use programExists() to tell a missing program from one that ran. Callers reach a runner
 * through processRunner(), whose replacement is a plain global pointer without a lock, so it
 * should be set while nothing else is using it. splitCommandLine() turns a typed command into the
 * vector run() expects.
 */
#include "ProcessRunner.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace vokabrix {
namespace {

// Not owned: whoever installs a runner keeps it alive until it is replaced or reset with nullptr.
ProcessRunner* g_runner = nullptr;

// The pointers lead into the strings of argv, so argv must outlive the result and stay unchanged
// meanwhile. The closing nullptr marks the end for the exec functions, hence one element more than
// argv.
std::vector<char*> makeArgv(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    out.reserve(argv.size() + 1);
    for (const auto& a : argv)
        out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// A child ended by a signal has no exit status; -1 keeps it apart from the real codes 0 to 255.
int exitCodeOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return -1;
}

// Detached start: the grandchild is adopted by init, so no zombie is left behind.
ProcessResult runDetached(const std::vector<std::string>& argv, const ProcessOptions& options) {
    ProcessResult result;
    // Checked before forking, because a failing exec in the grandchild could not be reported back
    // from there.
    if (!programExists(argv[0])) {
        result.error = std::strerror(ENOENT);
        return result;
    }
    auto args = makeArgv(argv);
    pid_t pid = ::fork();
    if (pid < 0) {
        result.error = std::strerror(errno);
        return result;
    }
    // The child starts a new session and forks again, then exits at once. The grandchild does the
    // real work; its failures end in _exit, which skips the exit handlers and stdio buffers copied
    // from the parent.
    if (pid == 0) {
        ::setsid();
        if (::fork() != 0)
            ::_exit(0);
        if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0)
            ::_exit(127);
        int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            ::dup2(devnull, 0);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    // This collects the short-lived first child, not the program itself, so it returns quickly. A
    // signal may interrupt the wait, and it is then repeated.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.started = true;
    // The program is still running, so 0 says that the start went through and nothing about how
    // the program ends.
    result.exitCode = 0;
    return result;
}

} // namespace

ProcessResult PosixProcessRunner::run(const std::vector<std::string>& argv,
                                      const ProcessOptions& options) {
    ProcessResult result;
    if (argv.empty() || argv[0].empty()) {
        result.error = "no program";
        return result;
    }
    if (!options.wait)
        return runDetached(argv, options);

    // The actions are merely recorded here and carried out in the child, in this order, before the
    // program starts.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    if (options.captureOutput) {
        // O_CLOEXEC keeps the pipe ends themselves out of the started program; the copies dup2
        // makes on 1 and 2 do not inherit the flag and stay open there.
        if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
            result.error = std::strerror(errno);
            posix_spawn_file_actions_destroy(&actions);
            return result;
        }
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    if (!options.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A process group of its own, so a time-out can stop the whole tree.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // Group 0 means that the child's own pid becomes the group id, which is why kill(-pid) below
    // reaches it and the children that stay in its group.
    posix_spawnattr_setpgroup(&attr, 0);

    auto args = makeArgv(argv);
    pid_t pid = -1;
    int rc = ::posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The parent must give up its write ends: while one is open, reading the pipe would never
    // report the end of the output.
    if (options.captureOutput) {
        ::close(outPipe[1]);
        ::close(errPipe[1]);
    }
    // posix_spawnp returns the error number itself, so it is rc and not errno that is translated.
    if (rc != 0) {
        result.error = std::strerror(rc);
        if (options.captureOutput) {
            ::close(outPipe[0]);
            ::close(errPipe[0]);
        }
        return result;
    }
    result.started = true;

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + options.timeout;
    const bool limited = options.timeout.count() > 0;
    // How long one poll may wait, at most 100 ms so that the loop looks at the child's exit
    // regularly. With 250 ms left it gives 100, with 40 ms left 40, and past the deadline 0.
    auto remainingMs = [&]() -> int {
        if (!limited)
            return 100;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        return left.count() <= 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), 100));
    };

    int status = 0;
    bool exited = false;
    std::vector<pollfd> fds;
    if (options.captureOutput)
        fds = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    // The loop ends when the child has been collected and both pipes are closed. Output written
    // just before the exit is therefore still read, and a descendant that holds a pipe open keeps
    // the loop going until the deadline, if there is one.
    for (;;) {
        if (!exited) {
            pid_t w = ::waitpid(pid, &status, WNOHANG);
            if (w == pid)
                exited = true;
        }
        bool pipesOpen = false;
        for (auto& f : fds)
            pipesOpen = pipesOpen || f.fd >= 0;
        if (exited && !pipesOpen)
            break;
        if (limited && Clock::now() >= deadline) {
            ::kill(-pid, SIGKILL);
            // After SIGKILL the child still has to be collected, or it would remain as a zombie.
            // If it was collected earlier, a second waitpid would find no such child.
            if (!exited)
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
            result.timedOut = true;
            break;
        }
        if (pipesOpen) {
            int n = ::poll(fds.data(), fds.size(), remainingMs());
            if (n > 0) {
                for (std::size_t i = 0; i < fds.size(); ++i) {
                    // poll ignores negative descriptors, so a pipe marked -1 after its end keeps
                    // its place and index 0 stays stdout.
                    if (fds[i].fd < 0 || fds[i].revents == 0)
                        continue;
                    char buf[4096];
                    // One read per turn is enough: whatever exceeds 4096 bytes makes the next poll
                    // return at once. A result of 0 means that all writers have closed the pipe.
                    ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
                    if (got > 0) {
                        (i == 0 ? result.output : result.error).append(buf, got);
                    } else if (got == 0 || errno != EINTR) {
                        ::close(fds[i].fd);
                        fds[i].fd = -1;
                    }
                }
            }
        } else {
            // With no open pipe to wait on, a short sleep keeps the loop from spinning until the
            // child exits.
            std::this_thread::sleep_for(std::chrono::milliseconds(exited ? 0 : 5));
        }
    }
    // Pipes are still open here when the time limit ended the loop.
    for (auto& f : fds)
        if (f.fd >= 0)
            ::close(f.fd);
    result.exitCode = result.timedOut ? -1 : exitCodeOf(status);
    // posix_spawnp reports a missing program through the child's exit code 127.
    if (result.exitCode == 127 && !programExists(argv[0])) {
        // A program that exists and itself returns 127 is left as started, with that exit code.
        result.started = false;
        result.error = std::strerror(ENOENT);
    }
    return result;
}

ProcessRunner& processRunner() {
    static PosixProcessRunner defaultRunner;
    return g_runner ? *g_runner : defaultRunner;
}

void setProcessRunner(ProcessRunner* runner) {
    g_runner = runner;
}

// inWord is separate from current being empty, so that quotes alone make an empty argument: a "" b
// gives three arguments, the second empty. Adjacent pieces join, so x'y z' is the single argument
// xy z. An unclosed quote runs to the end of the line, and a backslash as the last character stays
// as it is.
std::vector<std::string> splitCommandLine(std::string_view line) {
    std::vector<std::string> args;
    std::string current;
    bool inWord = false;
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quote == '\'') {
            if (c == '\'')
                quote = 0;
            else
                current += c;
            continue;
        }
        if (quote == '"') {
            // Inside double quotes a backslash escapes just a quote or another backslash; before
            // other characters it is kept, so "a\n" yields a, backslash, n.
            if (c == '"')
                quote = 0;
            else if (c == '\\' && i + 1 < line.size() &&
                     (line[i + 1] == '"' || line[i + 1] == '\\'))
                current += line[++i];
            else
                current += c;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inWord) {
                args.push_back(std::move(current));
                current.clear();
                inWord = false;
            }
            continue;
        }
        inWord = true;
        if (c == '\'' || c == '"')
            quote = c;
        else if (c == '\\' && i + 1 < line.size())
            current += line[++i];
        else
            current += c;
    }
    if (inWord)
        args.push_back(std::move(current));
    return args;
}

bool programExists(const std::string& program) {
    if (program.empty())
        return false;
    // A name with a slash is taken as a path and not searched on PATH, as the exec functions do
    // it.
    if (program.find('/') != std::string::npos)
        return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        auto colon = rest.find(':');
        std::string dir(rest.substr(0, colon));
        // An empty PATH entry means the current folder: "/usr/bin:" searches /usr/bin and then
        // ".".
        if (dir.empty())
            dir = ".";
        std::string candidate = dir + "/" + program;
        struct stat st {};
        // Folders usually carry the execute bit too, so access alone would accept a folder of that
        // name.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return true;
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

} // namespace vokabrix
