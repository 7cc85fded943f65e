#pragma once

// German messages of the card file layer, shared by the program and the CLI.
// Sources are UTF-8; the GUI shows them as they are.

namespace vokabrix::messages {

inline constexpr const char* kLoadFailed = "Die Datei konnte nicht geladen werden!";
inline constexpr const char* kSaveFailed = "Die Datei konnte nicht gespeichert werden!";

} // namespace vokabrix::messages
