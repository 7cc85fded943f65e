#pragma once

// Stand-ins for what a learning run reaches outside: the windows (messages),
// started programs and opened documents. All write into one shared log, so tests
// see the order in which things happened.

#include "learning/CardPlugin.h"
#include "learning/LearningStep.h"

#include <set>
#include <string>
#include <vector>

namespace vokabrix::test {

struct EventLog {
    std::vector<std::string> events;
};

class FakeHost : public LearningHost {
public:
    explicit FakeHost(EventLog& log) : log_(log) {}
    void showMessage(const std::string& text) override {
        log_.events.push_back("message: " + text);
    }
    bool allowPlugin(const std::string& plugin) override {
        asked.push_back(plugin);
        return !refused.count(plugin);
    }
    std::vector<std::string> asked; // plug-ins the run asked about, in order
    std::set<std::string> refused;

private:
    EventLog& log_;
};

class FakeProcesses : public ProcessRunner {
public:
    explicit FakeProcesses(EventLog& log) : log_(log) {}
    ProcessResult run(const std::vector<std::string>& argv, const ProcessOptions&) override {
        std::string line = "run:";
        for (const auto& a : argv)
            line += " [" + a + "]";
        log_.events.push_back(line);
        ProcessResult result;
        result.started = !missing.count(argv.front());
        result.exitCode = result.started ? 0 : -1;
        return result;
    }
    std::set<std::string> missing;

private:
    EventLog& log_;
};

class FakeDocuments : public DocumentOpener {
public:
    explicit FakeDocuments(EventLog& log) : log_(log) {}
    bool open(const std::string& document) override {
        log_.events.push_back("open: " + document);
        return opens;
    }
    bool opens = true;

private:
    EventLog& log_;
};

// A run's surroundings in one piece.
struct RunWorld {
    EventLog log;
    FakeHost host{log};
    FakeProcesses processes{log};
    FakeDocuments documents{log};
    Random random;
    LearningServices services() {
        return {.host = host, .random = random, .processes = processes, .documents = documents};
    }
};

} // namespace vokabrix::test
