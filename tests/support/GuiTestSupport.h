#pragma once

// What GUI tests share: waiting for a condition while the event loop runs, and
// a prompter that answers instead of the user.

#include "gui/Prompter.h"

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vokabrix::test {

// Runs the event loop until condition holds or the timeout passes.
bool waitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Runs pending events for a moment.
void processEvents(std::chrono::milliseconds duration = std::chrono::milliseconds(50));

// Records every prompt and answers from queues. Unanswered questions give
// defaultAnswer; unanswered selectors give an empty string (cancel).
class ScriptedPrompter : public gui::Prompter {
public:
    ScriptedPrompter();
    ~ScriptedPrompter() override;

    struct Call {
        std::string kind; // "message", "question", "error", "info", "file", "dir", "text"
        wxString text;
        wxString caption; // for a file selector: its wildcard
        long style = 0;
    };

    std::vector<Call> calls;
    std::deque<int> answers;                   // for question
    std::deque<wxString> files;                // for fileSelector
    std::deque<wxString> dirs;                 // for dirSelector
    std::deque<std::optional<wxString>> texts; // for textEntry
    int defaultAnswer = wxCANCEL;

    // Texts of all calls of a kind, in order.
    std::vector<wxString> texts_of(const std::string& kind) const;
    bool saw(const wxString& text) const;

    void message(const wxString& text, const wxString& caption, wxWindow* parent) override;
    int question(const wxString& text, const wxString& caption, long style,
                 wxWindow* parent) override;
    void error(const wxString& text) override;
    void info(const wxString& text) override;
    wxString fileSelector(const wxString& message, const wxString& defaultDir,
                          const wxString& defaultFile, const wxString& wildcard, int flags,
                          wxWindow* parent) override;
    wxString dirSelector(const wxString& message, const wxString& defaultPath,
                         wxWindow* parent) override;
    std::optional<wxString> textEntry(const wxString& message, const wxString& caption,
                                      const wxString& value, wxWindow* parent) override;
};

} // namespace vokabrix::test
