/*
 * Numbers the controls for choosing, showing, pasting, deleting and zooming a picture, so their
 * events can be told apart.
 */
#pragma once

namespace vokabrix::editing::picturepaster_ids {
inline constexpr int kChooseFile = 10014;
inline constexpr int kDisplay = 10015;
inline constexpr int kPasteBitmap = 10016;
inline constexpr int kPasteMetafile = 10040;
inline constexpr int kDelete = 10059;
inline constexpr int kZoom = 10079;
} // namespace vokabrix::editing::picturepaster_ids
