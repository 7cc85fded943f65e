#pragma once

// German texts of the learning runs (UTF-8), shown by the dialogs as they stand.

namespace vokabrix::texts {

inline constexpr const char* kNoCardDue =
    "Es steht z.Zt. keine Karte zur Wiederholung an. Wie wäre es mit einer Pause?";
inline constexpr const char* kTooSlow =
    "Zu langsam! Dies ist eine Schnellkarte, man muss sie wirklich auswendig können!";
inline constexpr const char* kCompareFailed = "Fehler beim Fehlerfinden!";
// %s: the program or document, as the card names it.
inline constexpr const char* kProgramNotStarted =
    "Das Programm \"%s\" konnte nicht gestartet werden.";
inline constexpr const char* kDocumentNotOpened =
    "Das Dokument \"%s\" konnte nicht geöffnet werden.";

// %s: the program or document, as the card names it. Caption "Frage:".
inline constexpr const char* kAllowPlugin =
    "Die Karte möchte das Programm \"%s\" starten. Zulassen?";

// Dialog titles.
inline constexpr const char* kFrontTitle = "Vorderseite:";
inline constexpr const char* kFrontTitleAfterEdit = "Vorderseite: ";
inline constexpr const char* kBackTitle = "Rückseite:";
inline constexpr const char* kCardEntryTitle = "Karteneingabe Neu2";
inline constexpr const char* kBrowseTitle = "Karten durchblättern";

} // namespace vokabrix::texts
