/*
 * Fixes the numbers by which events find the main window's child windows, menu items and
 * shortcuts. Menu building, event binding and the enable rules share these constants, so each
 * value must stay unique across all groups; only the bounds of the shortcut range repeat a
 * member's value. Apart from the recent-file and shortcut ranges, the order of the numbers means
 * nothing.
 */
#pragma once

// Window and command identifiers of the main window.

#include <wx/defs.h>

namespace vokabrix::app::ids {

// Windows
inline constexpr wxWindowID kMainWindow = 10046;
inline constexpr wxWindowID kMainPanel = 10007;
inline constexpr wxWindowID kCardGrid = 10003;
inline constexpr wxWindowID kFrontScroll = 10114;
inline constexpr wxWindowID kFrontView = 10004;
inline constexpr wxWindowID kBackScroll = 10009;
inline constexpr wxWindowID kBackView = 10005;
inline constexpr wxWindowID kDueBar = 10006;
// Lies beside kMainPanel in the frame's sizer; showCardFileView hides this panel when it shows the
// other.
inline constexpr wxWindowID kOverviewPanel = 10008;

// "Datei"
inline constexpr int kNew = 10049;
inline constexpr int kOpen = 10052;
inline constexpr int kZipOpen = 10068;
inline constexpr int kMerge = 10001;
inline constexpr int kZipMerge = 10033;
inline constexpr int kSave = 10053;
inline constexpr int kSaveAs = 10054;
inline constexpr int kZipSave = 10032;
inline constexpr int kLatexSave = 10034;
inline constexpr int kImportWordList = 10140;
inline constexpr int kExportWordList = 10141;
inline constexpr int kCheckCardFile = 10210;
inline constexpr int kExit = 10055;
// Both bounds belong to the range, so 5050 to 5058 gives nine ids. onRecentFile subtracts this one
// to get the list index: 5052 opens entry 2.
inline constexpr int kRecentFirst = 5050;
inline constexpr int kRecentLast = 5058;

// "Bearbeiten"
inline constexpr int kCut = 10076;
inline constexpr int kCopy = 10081;
inline constexpr int kPaste = 10084;
inline constexpr int kEditDelete = 10099;

// "Karten"
inline constexpr int kEnterCards = 10000;
inline constexpr int kNewCloze = 10026;
inline constexpr int kDictation = 10111;
// Separate from kEditDelete although both items read "Löschen": each has its own handler.
inline constexpr int kCardsDelete = 10020;
inline constexpr int kEditCard = 10021;
inline constexpr int kAddReversed = 10051;

// "Lernen"
inline constexpr int kBrowse = 10092;
inline constexpr int kLearnBoxes = 10098;
inline constexpr int kLearnTime = 10010;

// "Einstellungen"
inline constexpr int kOrderMenu = 10036;
inline constexpr int kOrderFront = 10037;
inline constexpr int kOrderRandom = 10038;
inline constexpr int kResetTimeMethod = 10039;
// Heading of a submenu, not a command, so bindCommands ties no handler to it.
inline constexpr int kEntryMenu = 10035;
inline constexpr int kWithPicture = 10041;
inline constexpr int kWithText = 10042;
inline constexpr int kWithTable = 10043;
inline constexpr int kWithSound = 10044;

// "Statistik"
inline constexpr int kStatsTime = 10002;
inline constexpr int kStatsTimeBar = 10047;
inline constexpr int kStatsRecent = 10050;

// "?"
inline constexpr int kHelp = 10018;
inline constexpr int kAbout = 10019;

// Keyboard shortcuts: ids of their own, each runs one command above when
// that command is enabled.
inline constexpr int kShortcutFirst = 10300;
inline constexpr int kShortcutSave = 10300;
inline constexpr int kShortcutOpen = 10301;
inline constexpr int kShortcutExit = 10302;
inline constexpr int kShortcutHelp = 10303;
inline constexpr int kShortcutCut = 10304;
inline constexpr int kShortcutCopy = 10305;
inline constexpr int kShortcutPaste = 10306;
inline constexpr int kShortcutDelete = 10307;
// Inclusive end that repeats the highest shortcut id; a shortcut added as 10308 must move it
// along.
inline constexpr int kShortcutLast = 10307;

} // namespace vokabrix::app::ids
