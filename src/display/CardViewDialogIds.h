#pragma once

// Window identifiers of the card view dialog (karteanschauendialog).
namespace vokabrix::display::cardviewdialog_ids {
inline constexpr int kPanel = 10000;
// The "&OK" button has the toolkit's OK identifier (wxID_OK, 5100).
} // namespace vokabrix::display::cardviewdialog_ids
