/*
 * Keeps the wording of prompts, file filters, questions and errors apart from the code that shows
 * them. Some texts are complete, some are pieces to be joined with a name, and some are formats
 * whose %s places are filled by the caller. Changing the number or order of those places needs the
 * same change wherever the text is formatted. As inline constants they can be included in several
 * sources without clashing.
 */
#pragma once

// Texts of the file commands.

namespace vokabrix::app::texts {

inline constexpr const wchar_t* kNewPrompt =
    L"Wählen Sie einen Dateinamen und ein Verzeichnis für die neue Kartei:";
// File dialog filters are pairs of a description and a pattern, separated by "|".
inline constexpr const wchar_t* kLrnWildcard = L"Lernkarteien (*.lrn)|*.lrn";
// Ends in a space because the name of the folder follows directly.
inline constexpr const wchar_t* kSubfolderFailed = L"Fehler beim Erstellen von ";
inline constexpr const wchar_t* kAlreadyCardFile =
    L"In diesem Verzeichnis ist schon eine Kartei, bitte wählen Sie ein anderes!";
inline constexpr const wchar_t* kMediaFolderFailed =
    L"Fehler beim Erstellen des Verzeichnisses, keine Schreibrechte?";
inline constexpr const wchar_t* kSaveBeforeNew =
    L"Die geöffnete Kartei hat ungespeicherte Änderungen. Vorher speichern?";

inline constexpr const wchar_t* kOpenDiscards = L"Laden Löscht die aktuelle Kartei. Fortfahren? ";
inline constexpr const wchar_t* kOpenPrompt = L"Wähle die Datei zum Laden aus:";
// Two pairs, so filter index 0 stands for card files and 1 for backup copies. Swapping the pairs
// would swap the indexes.
inline constexpr const wchar_t* kOpenWildcard =
    L"Lernkarteien (*.lrn)|*.lrn|Sicherheitskopien (*.bak)|*.bak";
inline constexpr const wchar_t* kEmptyFileName = L"Leerer Dateiname!";

inline constexpr const wchar_t* kMergeNeedsOpenFile =
    L"Es muss eine Datei geöffnet sein, um eine weitere dazuladen zu können!";
inline constexpr const wchar_t* kMergePrompt =
    L"Wähle eine Lernkartei aus, die zur aktuellen dazugeladen werden soll!";
// The two literals become one string; the space at the end of the first keeps the sentences apart.
inline constexpr const wchar_t* kPrefixPrompt = L"Gib ein Prefix für die dazuzuladende Datei ein! "
                                                L"Dieses sollte nur aus Buchstaben bestehen!";
// Begins with a space because the path goes in front, the reverse of kSubfolderFailed.
inline constexpr const wchar_t* kCopySourceMissing = L" does not exist.  Can not copy directory.";

inline constexpr const wchar_t* kFileNameEmpty = L"Der Dateiname ist leer!";
// A plain statement; kBackupFailedQuestion tells of the same failure but lets the user save
// without a backup copy.
inline constexpr const wchar_t* kBackupFailed =
    L"Die Sicherheitskopie (.bak) konnte nicht angelegt werden!";
inline constexpr const wchar_t* kBackupFailedQuestion =
    L"Die Sicherheitskopie (.bak) konnte nicht angelegt werden! Trotzdem speichern und die "
    L"bisherige Datei ersetzen?";
// Asks for another name, as writing over a file that could not be read might destroy cards still
// in it. kUnreadableNotSaved is the message for when nothing was saved.
inline constexpr const wchar_t* kUnreadableSavePrompt =
    L"Die Kartei konnte beim Laden nicht gelesen werden und wird nicht überschrieben. Wählen "
    L"Sie einen anderen Dateinamen zum Speichern:";
inline constexpr const wchar_t* kUnreadableNotSaved =
    L"Nicht gespeichert: Die Kartei, die beim Laden nicht gelesen werden konnte, wird nicht "
    L"überschrieben.";
inline constexpr const wchar_t* kReadOnly = L"Die Datei \"%s\" ist schreibgeschützt.";
inline constexpr const wchar_t* kRecoveryQuestion =
    L"Es gibt ungesicherte Änderungen vom %s. Wiederherstellen?";

// Two places: the time of the changes, then the name under which the copy is kept. Both are texts,
// so swapping them would go unnoticed until the message is read.
inline constexpr const wchar_t* kRecoveryOldFormat =
    L"Es gibt ungesicherte Änderungen vom %s. Die Kopie stammt von einer älteren "
    L"Vokabrix-Version, daher lässt sich nicht prüfen, ob sie vollständig ist und zum jetzigen "
    L"Stand der Kartei passt. Wiederherstellen?\n\nDie Kopie wird als „%s“ aufbewahrt.";
// Takes the same two values in the same order as kRecoveryOldFormat, but warns that the copy
// belongs to another state of the card file.
inline constexpr const wchar_t* kRecoveryOtherVersion =
    L"Es gibt ungesicherte Änderungen vom %s, aber sie wurden an einem anderen Stand der "
    L"Kartei gemacht: Die Kartei wurde seitdem außerhalb von Vokabrix geändert oder durch eine "
    L"andere Fassung ersetzt. Wiederherstellen ersetzt den jetzigen Stand der Kartei. Trotzdem "
    L"wiederherstellen?\n\nDie Kopie wird als „%s“ aufbewahrt.";
// Three places: the time, what can be read, and the name of the kept copy. The middle one needs a
// count with its noun, such as "12 Karten", to complete the sentence.
inline constexpr const wchar_t* kRecoveryDamaged =
    L"Die Wiederherstellungskopie vom %s ist unvollständig oder beschädigt: lesbar sind nur %s. "
    L"Nur diese Karten wiederherstellen?\n\nDie Kopie wird als „%s“ aufbewahrt.";
// A statement, not a question, since there is no card to restore. Only the time and the name of
// the kept copy are filled in.
inline constexpr const wchar_t* kRecoveryUnreadable =
    L"Die Wiederherstellungskopie vom %s ist beschädigt und enthält keine lesbare Karte. Sie "
    L"wird nicht wiederhergestellt und als „%s“ aufbewahrt.";
// The place takes the name of the saved card file, which would lose all its cards.
inline constexpr const wchar_t* kSaveEmptyAfterRestore =
    L"Die wiederhergestellte Kartei enthält keine Karten. Die gespeicherte Kartei „%s“ "
    L"trotzdem mit einer leeren Kartei überschreiben?";

inline constexpr const wchar_t* kChangedOutside =
    L"Die Kartei wurde inzwischen außerhalb von Vokabrix geändert. Trotzdem speichern?";
// Starts with two line breaks so that it can be added to a question such as kChangedOutside. It
// explains three answers, so the message box needs Yes, No and Cancel.
inline constexpr const wchar_t* kChangedOutsideChoices =
    L"\n\nJa: die geänderte Datei überschreiben\nNein: unter einem anderen Namen "
    L"speichern\nAbbrechen: nicht speichern";
inline constexpr const wchar_t* kSaveElsewherePrompt =
    L"Wählen Sie einen anderen Dateinamen für die Kartei:";
// Two places: the card file, then a detail in brackets.
inline constexpr const wchar_t* kOpenElsewhere =
    L"Die Kartei „%s“ ist schon in einem anderen laufenden Vokabrix geöffnet (%s). Wenn beide "
    L"Programme speichern, überschreibt das eine die Änderungen des anderen. Trotzdem hier "
    L"öffnen?";
inline constexpr const wchar_t* kFolderMissing = L"Der Ordner „%s“ ist nicht zugänglich.";

inline constexpr const wchar_t* kSaveBeforeExit = L"Vor dem Beenden speichern?";

} // namespace vokabrix::app::texts
