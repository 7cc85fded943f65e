#pragma once

// Identifiers of the back learning dialog (lerndialog_hinten).

namespace vokabrix::back_dialog {

inline constexpr int kPanel = 10115;
inline constexpr int kKnown = 10116;       // "&Gewusst"
inline constexpr int kNotKnown = 10117;    // "&Nicht gewusst"
inline constexpr int kKnownEnd = 10096;    // "Gew., &Ende"
inline constexpr int kNotKnownEnd = 10097; // "N. Gew., En&de"
inline constexpr int kEdit = 10118;        // "Bearbeiten"

} // namespace vokabrix::back_dialog
