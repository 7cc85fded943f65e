/*
 * Moves word lists into and out of a card file from the command line. An import first settles its
 * options, then loads the card file or makes a folder for a new one, plans the cards, writes their
 * files and saves the card file last. An export loads the card file and streams the list through
 * an atomic write. Both handlers print their result to out and problems to err, and return 0 on
 * success and 1 when the work fails; import returns 2 for wrong options.
 */
#include "cli/WordListCommands.h"

#include "cli/Commands.h"
#include "common/AtomicFile.h"
#include "common/MediaFile.h"
#include "model/Kartei.h"
#include "model/MediaPaths.h"
#include "model/Messages.h"
#include "wordlist/WordListExport.h"
#include "wordlist/WordListImport.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <optional>

namespace vokabrix::cli {
namespace fs = std::filesystem;
namespace {

using namespace wordlist;

constexpr const char* kAlreadyCardFile =
    "In diesem Verzeichnis ist schon eine Kartei, bitte wählen Sie ein anderes!";
constexpr const char* kFolderFailed =
    "Fehler beim Erstellen des Verzeichnisses, keine Schreibrechte?";

// A bare file name has an empty parent path, so "a.lrn" gives "." while "karten/a.lrn" gives
// "karten".
std::string folderOf(const std::string& cardFile) {
    const fs::path folder = fs::path(cardFile).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// Takes its argument by value because it lowers the case in place: "TAB" becomes "tab" and yields
// the tab character. The cast to unsigned char matters, since std::tolower is undefined for
// negative char values.
std::optional<char> separatorByName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name == "tab" || name == "\t")
        return '\t';
    if (name == ";" || name == ",")
        return name[0];
    return std::nullopt;
}

struct ImportArguments {
    ImportOptions options;
    // Encoding and separator stay empty unless given, which tells importList to work them out from
    // the bytes of the list.
    std::optional<ListEncoding> encoding;
    std::optional<char> separator;
};

// The options after the two paths; none (with the reason in err) when one is wrong.
std::optional<ImportArguments> importArguments(const std::vector<std::string>& args,
                                               std::FILE* err) {
    ImportArguments parsed;
    ImportOptions& o = parsed.options;
    // Starts at 2 because args[0] and args[1] are the list and the card file.
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that needs a value but stands last matches no branch with hasValue and ends up
        // as an unknown option.
        const bool hasValue = i + 1 < args.size();
        if (a == "--header") {
            o.header = true;
        } else if (a == "--table") {
            o.kind = CardKind::Table;
        } else if (a == "--typed") {
            o.typedAnswer = true;
        } else if (a == "--sep" && hasValue) {
            // The increment consumes the value, so the loop does not take it for an option of its
            // own.
            parsed.separator = separatorByName(args[++i]);
            if (!parsed.separator) {
                std::fprintf(err, "Unbekanntes Trennzeichen: %s (TAB, ; oder ,)\n",
                             args[i].c_str());
                return std::nullopt;
            }
        } else if (a == "--encoding" && hasValue) {
            parsed.encoding = encodingByName(args[++i]);
            if (!parsed.encoding) {
                std::fprintf(err,
                             "Unbekannter Zeichensatz: %s (utf-8, utf-16le, utf-16be, "
                             "windows-1252)\n",
                             args[i].c_str());
                return std::nullopt;
            }
        } else if (a == "--duplicates" && hasValue &&
                   (args[i + 1] == "skip" || args[i + 1] == "add")) {
            // The value was already checked in the condition, so anything but "skip" or "add" is
            // reported as an unknown "--duplicates".
            o.duplicates = args[++i] == "add" ? Duplicates::Add : Duplicates::Skip;
        } else {
            std::fprintf(err, "Unbekannte Angabe: %s\n", a.c_str());
            return std::nullopt;
        }
    }
    return parsed;
}

// A new card file's folder with its media folders; false (with the message in
// err) when it cannot be made or already holds a card file.
bool makeCardFileFolder(const std::string& folder, std::FILE* err) {
    std::error_code ec;
    // An existing "bitmaps" folder is what marks the place as taken; other contents do not matter.
    if (fs::is_directory(fs::path(folder) / "bitmaps", ec)) {
        std::fprintf(err, "%s\n", kAlreadyCardFile);
        return false;
    }
    fs::create_directories(folder, ec);
    for (std::string_view media : kMediaFolders) {
        // A folder that already exists sets no error here. When the parent could not be made, this
        // call fails too, so ec is tested only after it.
        fs::create_directory(fs::path(folder) / std::string(media), ec);
        if (ec) {
            std::fprintf(err, "%s\n", kFolderFailed);
            return false;
        }
    }
    return true;
}

int importList(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    std::optional<ImportArguments> parsed = importArguments(args, err);
    if (!parsed)
        return 2;
    const std::string& listPath = args[0];
    const std::string& cardFile = args[1];
    std::string bytes, error;
    if (!readMediaFile(listPath, FileKind::Text, bytes, &error)) {
        std::fprintf(err, "%s\n", error.c_str());
        return 1;
    }
    ImportOptions& options = parsed->options;
    // The encoding has to be settled before the separator, because suggestedSeparator reads the
    // bytes in that encoding. An explicit option wins over the detected value.
    options.encoding = parsed->encoding.value_or(detectEncoding(bytes).encoding);
    options.separator = parsed->separator.value_or(suggestedSeparator(bytes, options.encoding));

    const std::string folder = folderOf(cardFile);
    Kartei kartei;
    std::error_code ec;
    // A missing card file is no error: kartei stays empty and only the folders are made now, so
    // the files of the new cards have a place to go.
    if (fs::exists(cardFile, ec)) {
        if (!kartei.load(cardFile, {}, &error)) {
            std::fprintf(err, "%s\n%s\n", messages::kLoadFailed, error.c_str());
            return 1;
        }
    } else if (!makeCardFileFolder(folder, err)) {
        return 1;
    }

    // Numbering goes on after the highest number in use: with 41 as the maximum, the plan is given
    // 42.
    ImportPlan plan = planImport(bytes, options, kartei, folder, kartei.maxNumber() + 1);
    if (!plan.unstorable.empty())
        std::fprintf(err,
                     "Diese Zeichen können nicht gespeichert werden: %s\nSie werden als \"?\" "
                     "gespeichert.\n",
                     plan.unstorable.c_str());
    // The cards' files are written before the card file is saved, so a failure here returns with
    // the card file untouched.
    if (writeImportFiles(folder, plan, {}, &error) != WriteOutcome::Written) {
        std::fprintf(err, "%s\n", error.c_str());
        return 1;
    }
    addImportedCards(kartei, plan);
    WriteError saveError = WriteError::None;
    if (!kartei.save(cardFile, {}, &saveError)) {
        // The cards were not saved, so the files written for them are taken back.
        removeImportFiles(folder, plan);
        std::fprintf(err, "%s\n", writeErrorMessage(saveError, cardFile).c_str());
        return 1;
    }
    std::fprintf(out, "%s\n", importSummary(plan).c_str());
    return 0;
}

// A text file that cannot be read does not fail the export: it is counted, reported on err, and
// the status is still 0.
int exportList(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    Kartei kartei;
    std::string error;
    if (!kartei.load(args[0], {}, &error)) {
        std::fprintf(err, "%s\n%s\n", messages::kLoadFailed, error.c_str());
        return 1;
    }
    ExportStats stats;
    WriteError writeError = WriteError::None;
    const std::string folder = folderOf(args[0]);
    if (!writeFileAtomically(
            args[1],
            [&](const AtomicSink& sink) {
                // Runs inside writeFileAtomically, so the captured references are still valid and
                // stats is filled by the time it returns. A false result gives up the write and
                // leaves an existing target as it was.
                return wordlist::writeList(kartei, {}, folder, sink, {}, &stats);
            },
            {}, &writeError)) {
        std::fprintf(err, "%s\n", writeErrorMessage(writeError, args[1]).c_str());
        return 1;
    }
    if (stats.unreadableTexts)
        std::fprintf(err, "Nicht lesbare Textdateien (leer exportiert): %zu\n",
                     stats.unreadableTexts);
    std::fprintf(out, "Exportierte Karten: %zu\n", stats.cards);
    return 0;
}

} // namespace

void registerWordListCommands() {
    Command import{"import",
                   "import LISTE KARTEI.lrn [--sep TAB|;|,] [--encoding utf-8|utf-16le|utf-16be|"
                   "windows-1252] [--header] [--table] [--typed] [--duplicates skip|add]",
                   "fügt die Wörter einer Liste als Karten hinzu (legt die Kartei an, wenn es "
                   "sie nicht gibt)",
                   2, importList};
    import.optionalCount = std::numeric_limits<std::size_t>::max(); // its options, any number
    registerCommand(std::move(import));
    registerCommand({"export", "export KARTEI.lrn LISTE.tsv",
                     "schreibt die Karten als Wortliste (UTF-8, Tabulator zwischen den Seiten)", 2,
                     exportList});
}

} // namespace vokabrix::cli
