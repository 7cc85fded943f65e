#pragma once

// Identifiers of the zip wizard and its controls.

namespace vokabrix::exporting::ids {

inline constexpr int kZipWizard = 10057;
inline constexpr int kWizardText = 5105; // every static text of the pages
inline constexpr int kZipFileField = 10066;
inline constexpr int kChooseZipFile = 10067;
inline constexpr int kTargetFolderField = 10120;
inline constexpr int kChooseTargetFolder = 10121;

} // namespace vokabrix::exporting::ids
