#pragma once

namespace vokabrix::cli {

// "latex", "pack" and "unpack".
void registerExportCommands();

} // namespace vokabrix::cli
