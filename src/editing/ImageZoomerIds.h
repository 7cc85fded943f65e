/*
 * Control identifiers for a slider and a display; other identifier sets reuse both numbers.
 */
#pragma once

namespace vokabrix::editing::imagezoomer_ids {
inline constexpr int kSlider = 10000;
inline constexpr int kDisplay = 10001;
} // namespace vokabrix::editing::imagezoomer_ids
