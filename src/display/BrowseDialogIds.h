#pragma once

// Identifiers of the browse dialog (durchblaettern).
namespace vokabrix::display::browse_ids {
inline constexpr int kDialog = 10087;
inline constexpr int kFrontView = 10088;
inline constexpr int kBackView = 10089;
inline constexpr int kPrevious = 10090; // "<<&<"
inline constexpr int kNext = 10091;     // ">>&>", the default button
inline constexpr int kEdit = 10017;     // "&Bearbeiten"
// "&OK" has the toolkit's OK identifier (wxID_OK, 5100).
} // namespace vokabrix::display::browse_ids
