/*
 * Carries out what a learning run asks of the windows. A plug-in question is put to the user only
 * when no answer is stored yet. Programs and documents are passed on to the shared runner and
 * opener, with the waiting done inside waitKeepingWindowsAlive.
 */
#include "app/LearningWindows.h"

#include "gui/Encoding.h"
#include "gui/Prompter.h"
#include "learning/LearningTexts.h"

#include <wx/app.h>
#include <wx/utils.h>

namespace vokabrix::app {

void WindowLearningHost::showMessage(const std::string& text) {
    gui::prompter().message(wxString::FromUTF8(text), "Message", nullptr);
}

bool WindowLearningHost::allowPlugin(const std::string& plugin) {
    if (const auto answer = permissions_.answerFor(plugin))
        return *answer;
    wxString question = wxString::FromUTF8(texts::kAllowPlugin);
    question.Replace("%s", gui::shownFromCp1252(plugin));
    const bool allowed = gui::prompter().question(question, "Frage:", wxYES_NO, parent_) == wxYES;
    // A refusal is stored as well as a permission, so neither is asked for twice.
    permissions_.remember(plugin, allowed);
    return allowed;
}

ProcessResult NonFreezingProcessRunner::run(const std::vector<std::string>& argv,
                                            const ProcessOptions& options) {
    ProcessRunner& runner = processRunner();
    // A program that is not waited for needs no worker.
    if (!options.wait)
        return runner.run(argv, options);
    ProcessResult result;
    waitKeepingWindowsAlive([&] { result = runner.run(argv, options); });
    return result;
}

bool NonFreezingDocumentOpener::open(const std::string& document) {
    DocumentOpener& opener = documentOpener();
    bool opened = false;
    waitKeepingWindowsAlive([&] { opened = opener.open(document); });
    return opened;
}

} // namespace vokabrix::app
