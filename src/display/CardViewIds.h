#pragma once

// Window identifiers inside the card view panel (karteanschauen_neu).
namespace vokabrix::display::cardview_ids {
inline constexpr int kPictureView = 10000;
inline constexpr int kTextView = 10001;
inline constexpr int kInnerSplitter = 10002;
inline constexpr int kTable = 10003;
inline constexpr int kAnswerField = 10004;
inline constexpr int kOuterSplitter = 10063;
inline constexpr int kTablePanel = 10064;
inline constexpr int kSoundPlayer = 10105;
} // namespace vokabrix::display::cardview_ids
