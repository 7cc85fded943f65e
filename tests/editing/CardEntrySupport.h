#pragma once

// What tests of the card entry share: a preview and a typesetter that record
// their calls, real MP3 files, and running a modal dialog with actions from
// inside its loop.

#include "editing/CardPreview.h"
#include "editing/core/LatexRenderer.h"

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class wxDialog;

namespace vokabrix::test {

// A short sine tone encoded by libmp3lame.
std::string mp3Bytes();

class RecordingPreview : public editing::CardPreview {
public:
    struct Shown {
        Karte card;
        int side;
        wxString folder;
    };
    std::vector<Shown> shown;
    SeitenLayout answer;              // returned as the closing layout
    std::function<void()> whileShown; // runs while the "dialog" is up
    SeitenLayout show(wxWindow* parent, const Karte& card, int side,
                      const wxString& folder) override;
};

class RecordingLatex : public editing::LatexRenderer {
public:
    std::vector<editing::LatexJob> jobs;
    std::vector<std::thread::id> threads;
    std::string picture = "RENDERING"; // written to the target on success
    std::string error;                 // when set: the rendering fails with it
    editing::LatexOutcome render(const editing::LatexJob& job) override;

private:
    std::mutex mutex_;
};

// Shows dialog modally; action runs inside its loop and must end it.
int runModal(wxDialog* dialog, std::function<void()> action);
// The child of parent with id (the side panels reuse some ids deeper down).
wxWindow* directChild(wxWindow* parent, int id);
// Sends a button click to the window with id inside parent.
void clickButton(wxWindow* parent, int id);

} // namespace vokabrix::test
