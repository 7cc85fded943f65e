/*
 * Keeps the wx event loop running inside a test and stands in for the user at prompts. The two
 * waiting functions alternate wxYield with a short sleep on the calling thread, so handlers run
 * while the test waits. A ScriptedPrompter installs itself when constructed; from then on a prompt
 * is first recorded in calls and then answered from the front of its queue. An empty queue gives a
 * fallback at once, so no prompt blocks the test.
 */
#include "support/GuiTestSupport.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include <thread>

namespace vokabrix::test {

// The condition is tested before the deadline, so one that already holds returns true without
// running any event, even with a timeout of zero. The deadline is looked at only between rounds; a
// slow handler can overrun it.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void processEvents(std::chrono::milliseconds duration) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    // Tests the time last, so even a duration of zero runs one round of events.
    do {
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
}

ScriptedPrompter::ScriptedPrompter() {
    gui::setPrompter(this);
}
// Leaves no prompter set instead of restoring an earlier one, so the lifetimes of two
// ScriptedPrompters must not overlap.
ScriptedPrompter::~ScriptedPrompter() {
    gui::setPrompter(nullptr);
}

std::vector<wxString> ScriptedPrompter::texts_of(const std::string& kind) const {
    std::vector<wxString> out;
    for (const auto& c : calls)
        if (c.kind == kind)
            out.push_back(c.text);
    return out;
}

bool ScriptedPrompter::saw(const wxString& text) const {
    for (const auto& c : calls)
        if (c.text == text)
            return true;
    return false;
}

void ScriptedPrompter::message(const wxString& text, const wxString& caption, wxWindow*) {
    calls.push_back({"message", text, caption});
}

int ScriptedPrompter::question(const wxString& text, const wxString& caption, long style,
                               wxWindow*) {
    calls.push_back({"question", text, caption, style});
    // defaultAnswer is not used up: it answers each question asked while the queue is empty.
    if (answers.empty())
        return defaultAnswer;
    int a = answers.front();
    answers.pop_front();
    return a;
}

void ScriptedPrompter::error(const wxString& text) {
    calls.push_back({"error", text, ""});
}
void ScriptedPrompter::info(const wxString& text) {
    calls.push_back({"info", text, ""});
}

wxString ScriptedPrompter::fileSelector(const wxString& message, const wxString&, const wxString&,
                                        const wxString& wildcard, int flags, wxWindow*) {
    calls.push_back({"file", message, wildcard, flags});
    if (files.empty())
        return {};
    wxString f = files.front();
    files.pop_front();
    return f;
}

wxString ScriptedPrompter::dirSelector(const wxString& message, const wxString&, wxWindow*) {
    calls.push_back({"dir", message, ""});
    if (dirs.empty())
        return {};
    wxString d = dirs.front();
    dirs.pop_front();
    return d;
}

std::optional<wxString> ScriptedPrompter::textEntry(const wxString& message,
                                                    const wxString& caption, const wxString&,
                                                    wxWindow*) {
    calls.push_back({"text", message, caption});
    // A queued nullopt gives the same result as an empty queue, which lets a script cancel one
    // entry and still answer the next. A queued empty string is an entry without text.
    if (texts.empty())
        return std::nullopt;
    auto t = texts.front();
    texts.pop_front();
    return t;
}

} // namespace vokabrix::test
