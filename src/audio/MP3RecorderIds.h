#pragma once

// Control identifiers of the MP3 recorder panel.

namespace vokabrix::audio::mp3recorder {

inline constexpr int kStart = 10107;
inline constexpr int kStop = 10108;
inline constexpr int kPause = 10109;

} // namespace vokabrix::audio::mp3recorder
