/*
 * Numbers three text loader controls; 10000 and 10001 recur in cloze_ids.
 */
#pragma once

namespace vokabrix::editing::textloader_ids {
inline constexpr int kFileButton = 10000;
inline constexpr int kText = 10001;
inline constexpr int kLatex = 10005;
} // namespace vokabrix::editing::textloader_ids
