#pragma once

// A word list into cards. The window and vokabrix-cli take the same steps:
//
//     ImportPlan plan = planImport(bytes, options, kartei, folder, firstNumber);
//     // name plan.unstorable to the learner, then
//     writeImportFiles(folder, plan);      // the text files, one sync
//     addImportedCards(kartei, plan);
//     report(importSummary(plan));
//
// Nothing is written before writeImportFiles, and when it is cancelled or
// fails it takes back every file it made.

#include "model/Kartei.h"
#include "wordlist/ListEncoding.h"
#include "wordlist/ListReader.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vokabrix::wordlist {

// "als Text": the sides' text files, as the card entry writes them; "als
// Tabelle": the first lines of the card's table.
enum class CardKind { Text, Table };
// Columns besides the front and back column.
enum class ExtraColumns { LeaveOut, Front, Back };
// A row whose front is that of a card in the file, or of a row before it.
enum class Duplicates { Skip, Add };

inline constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

// Cards one import makes at most: the card file stays one that can be read
// again (common/MediaFile.h), and the memory bounded.
inline constexpr std::size_t kMaxImportedCards = 500000;

struct ImportOptions {
    ListEncoding encoding = ListEncoding::Utf8;
    char separator = '\t';
    bool header = false;         // the first row names the columns
    std::size_t frontColumn = 0; // columns count from 0
    std::size_t backColumn = 1;  // kNoColumn: the back stays empty
    ExtraColumns extraColumns = ExtraColumns::LeaveOut;
    CardKind kind = CardKind::Text;
    bool typedAnswer = false; // "Antwort eintippen": every new card checks the typed answer
    Duplicates duplicates = Duplicates::Skip;
};

// The list's encoding and separator as detected; the rest as defaults.
ImportOptions suggestedOptions(std::string_view bytes);
// The separator detected in the list read in this encoding.
char suggestedSeparator(std::string_view bytes, ListEncoding encoding);

// A text file to write, path relative to the card file's folder.
struct ImportFile {
    std::string path;
    std::string bytes;
};

using Progress = std::function<bool(double done)>;

struct ImportPlan {
    std::vector<Karte> cards; // moved into the card file by addImportedCards
    std::size_t made = 0;     // cards made
    std::vector<ImportFile> files;
    std::size_t skipped = 0; // duplicates left out
    std::vector<RowRefusal> refused;
    // Characters Windows-1252 cannot hold, each once, in order (UTF-8); the
    // cards hold "?" for them.
    std::string unstorable;
    std::int32_t nextNumber = 1; // the number after the last card's
    bool stopped = false;        // progress said stop: the plan is not complete
};

// Makes the cards of a list, in memory. Card numbers start at firstNumber
// and pass over numbers whose text files lie in folder already. With
// Duplicates::Skip the fronts of kartei's cards are compared (their text files
// read below folder). Throws std::bad_alloc when the list does not fit.
ImportPlan planImport(std::string_view bytes, const ImportOptions& options, const Kartei& kartei,
                      const std::string& folder, std::int32_t firstNumber,
                      const Progress& progress = {});

enum class WriteOutcome { Written, Cancelled, Failed };

// Writes the plan's text files below folder (making "texte" when it is
// missing), none over a file that is there, then syncs the file system once.
// When cancelled or failing it removes what it made; error then says why
// (German, UTF-8).
WriteOutcome writeImportFiles(const std::string& folder, const ImportPlan& plan,
                              const Progress& progress = {}, std::string* error = nullptr);

// Removes the plan's text files again (when the card file naming them could
// not be saved).
void removeImportFiles(const std::string& folder, const ImportPlan& plan);

// Moves the cards into the card file; maxNumber becomes at least the last
// number used, so that the next card entered gets a free one.
void addImportedCards(Kartei& kartei, ImportPlan& plan);

// What the import made, skipped and refused, with the lines it could not
// read (German, UTF-8).
std::string importSummary(const ImportPlan& plan);

// "Zeile 7: ..." for one refused row.
std::string refusalText(const RowRefusal& refusal);

} // namespace vokabrix::wordlist
