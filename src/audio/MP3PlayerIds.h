#pragma once

// Control identifiers of the MP3 player panel.

namespace vokabrix::audio::mp3player {

inline constexpr int kPause = 10056;
inline constexpr int kPlay = 10074;
inline constexpr int kStop = 10075;
inline constexpr int kBack = 10100;
inline constexpr int kForward = 10101;

} // namespace vokabrix::audio::mp3player
