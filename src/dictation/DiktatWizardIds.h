/*
 * Fixes the window ids given to the dictation wizard and its controls; the values must stay
 * distinct, so that an event or a lookup by id means a single window.
 */
#pragma once

// Identifiers of the dictation wizard and its pages.

namespace vokabrix::dictation::ids {

inline constexpr int kWizard = 10122;
inline constexpr int kInputText = 10124;
inline constexpr int kBoundaryText = 10126;
inline constexpr int kAddBoundary = 10127;
inline constexpr int kRemoveBoundary = 10128;
inline constexpr int kMoveLeft = 10129;
inline constexpr int kMoveRight = 10130;
inline constexpr int kRecompute = 10131;
inline constexpr int kSentenceText = 10133;
inline constexpr int kAgain = 10134;
inline constexpr int kNextSentence = 10135;
inline constexpr int kRecorder = 10112;

} // namespace vokabrix::dictation::ids
