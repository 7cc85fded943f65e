#pragma once

// Window and control identifiers of the card entry dialog.

namespace vokabrix::editing::cardentry_ids {
inline constexpr int kDialog = 10069;
inline constexpr int kHeading = 10011;
inline constexpr int kPlugin = 10104;
inline constexpr int kParam = 10113;
inline constexpr int kQuick = 10003;
inline constexpr int kFrontPicture = 10070;
inline constexpr int kBackPicture = 10071;
inline constexpr int kFrontText = 10072;
inline constexpr int kBackText = 10073;
inline constexpr int kTable = 10002;
inline constexpr int kTablePanel = 10006;
inline constexpr int kAnswerKind = 10004;
inline constexpr int kName = 10005;
inline constexpr int kFrontSound = 10077;
inline constexpr int kBackSound = 10078;
inline constexpr int kCardType = 10000;
inline constexpr int kPreviewFront = 10086;
inline constexpr int kPreviewBack = 10001;
inline constexpr int kNext = 10007;
// The card view dialog of a preview.
inline constexpr int kPreviewDialog = 10085;
} // namespace vokabrix::editing::cardentry_ids
