#pragma once

// "Wortliste importieren" and "Wortliste exportieren" (WordListCommands.cpp).

#include <functional>

namespace vokabrix::app {

// The worker steps of an import, each behind its own progress dialog.
enum class WordListStep { Opening, Reading, Writing, Exporting };

// For tests: called on the worker as each step starts (reading and writing
// while their progress dialog is open); nothing by default.
void setWordListStepHook(std::function<void(WordListStep)> hook);

} // namespace vokabrix::app
