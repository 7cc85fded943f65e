#pragma once

namespace vokabrix::cli {

// "check": the report of "Kartei prüfen", and with "--move-unused" the move
// of the unused files.
void registerCheckCommands();

} // namespace vokabrix::cli
