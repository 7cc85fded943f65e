#pragma once

// The windows' side of a learning run: messages and the plug-in question go
// through the prompter, and started programs are waited for on a worker thread
// while the windows keep painting (they take no input meanwhile).

#include "gui/WaitKeepingWindowsAlive.h"
#include "learning/LearningStep.h"
#include "learning/PluginPermissions.h"

#include <functional>

class wxWindow;

namespace vokabrix::app {

class WindowLearningHost : public LearningHost {
public:
    WindowLearningHost(wxWindow* parent, PluginPermissions& permissions)
        : parent_(parent), permissions_(permissions) {}
    void showMessage(const std::string& text) override;
    // Asks once per plug-in until the card file is closed.
    bool allowPlugin(const std::string& plugin) override;

private:
    wxWindow* parent_;
    PluginPermissions& permissions_;
};

using gui::waitKeepingWindowsAlive;

// A runner that waits for its programs as waitKeepingWindowsAlive does.
class NonFreezingProcessRunner : public ProcessRunner {
public:
    ProcessResult run(const std::vector<std::string>& argv,
                      const ProcessOptions& options = {}) override;
};

// A document opener that waits for the viewer in the same way.
class NonFreezingDocumentOpener : public DocumentOpener {
public:
    bool open(const std::string& document) override;
};

// All of it, for one run.
struct LearningWindows {
    LearningWindows(wxWindow* parent, PluginPermissions& permissions) : host(parent, permissions) {}
    LearningServices services() {
        return {
            .host = host, .random = sharedRandom(), .processes = processes, .documents = documents};
    }
    WindowLearningHost host;
    NonFreezingProcessRunner processes;
    NonFreezingDocumentOpener documents;
};

} // namespace vokabrix::app
