#pragma once

// Identifiers of the cloze-text entry dialog.

namespace vokabrix::editing::cloze_ids {

inline constexpr int kDialog = 10022;
inline constexpr int kHeading = 10000;
inline constexpr int kAdd = 10001;
inline constexpr int kTextPanel = 10023;
inline constexpr int kAllLines = 10024;
inline constexpr int kGapList = 10025;

} // namespace vokabrix::editing::cloze_ids
