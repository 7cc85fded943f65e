#pragma once

namespace vokabrix::cli {

// "import" and "export": word lists in and out of a card file.
void registerWordListCommands();

} // namespace vokabrix::cli
