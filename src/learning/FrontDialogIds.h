#pragma once

// Identifiers of the front learning dialog (lerndialog_vorne).

namespace vokabrix::front_dialog {

inline constexpr int kPanel = 10094;
inline constexpr int kTurn = 10000;     // "&Umdrehen", the default button
inline constexpr int kEdit = 10006;     // "&Bearbeiten"
inline constexpr int kPosition = 10004; // "Button": shows the dialog's position

} // namespace vokabrix::front_dialog
