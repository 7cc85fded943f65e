#pragma once

// Control identifiers of the sound panel, and the window identifiers the card
// entry dialog gives its two sound panels.

namespace vokabrix::audio::soundloader {

inline constexpr int kChoose = 10000;
inline constexpr int kRecord = 10001;
inline constexpr int kPlay = 10002;

inline constexpr int kFrontPanel = 10077;
inline constexpr int kBackPanel = 10078;

} // namespace vokabrix::audio::soundloader
