#pragma once

namespace vokabrix::cli {

// "order" (the time method's order of a card file) and "compare" (the typed-answer
// comparison).
void registerLearningCommands();

} // namespace vokabrix::cli
