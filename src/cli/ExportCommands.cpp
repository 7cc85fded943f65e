/*
 * Adds the sub-commands for LaTeX export, packing and unpacking. The handlers rely on run for the
 * argument count, hand the work to the export functions, and turn a failure into a message on err
 * and exit code 1.
 */
#include "cli/ExportCommands.h"

#include "cli/Commands.h"
#include "export/CardFileSearch.h"
#include "export/LatexExport.h"
#include "export/ZipArchive.h"
#include "model/Kartei.h"
#include "model/Messages.h"

#include <filesystem>

namespace vokabrix::cli {
namespace fs = std::filesystem;
namespace {

// The folder of a card file path ("." for a bare name).
std::string folderOf(const std::string& cardFile) {
    const fs::path folder = fs::path(cardFile).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

int latex(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    Kartei kartei;
    if (!kartei.load(args[0])) {
        std::fprintf(err, "%s\n", messages::kLoadFailed);
        return 1;
    }
    if (!exportLatex(kartei, args[1], folderOf(args[0]))) {
        std::fprintf(err, "%s\n", messages::kSaveFailed);
        return 1;
    }
    return 0;
}

int pack(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    std::error_code ec;
    // Only the folder is passed on below, so without this test a mistyped file name would still
    // pack the folder around it. The error_code overload returns false instead of throwing when
    // the path can't be examined.
    if (!fs::is_regular_file(args[0], ec)) {
        std::fprintf(err, "%s\n", messages::kLoadFailed);
        return 1;
    }
    const ZipResult result = packFolder(folderOf(args[0]), args[1]);
    if (!result.ok) {
        std::fprintf(err, "%s\n", result.error.c_str());
        return 1;
    }
    return 0;
}

int unpack(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    std::error_code ec;
    // A folder that already exists is no error here, and with ec the call reports failure without
    // throwing.
    fs::create_directories(args[1], ec);
    const ZipResult result = unpackArchive(args[0], args[1]);
    if (!result.ok) {
        std::fprintf(err, "%s\n", result.error.c_str());
        return 1;
    }
    const auto cardFile = findTopLevelCardFile(args[1]);
    // The archive is already unpacked at this point, and its files stay in the folder although the
    // command fails.
    if (!cardFile) {
        std::fprintf(err, "Die Zipdatei enthält keine Lerndatei (*.lrn) auf oberster Ebene.\n");
        return 1;
    }
    // The path is the only thing written to out, so a script can take it as it is.
    std::fprintf(out, "%s\n", cardFile->c_str());
    return 0;
}

} // namespace

// The numbers are the required arguments; optionalCount stays 0, so run accepts exactly two for
// each command.
void registerExportCommands() {
    registerCommand({"latex", "latex DATEI AUSGABE.tex",
                     "schreibt die Kartei als LaTeX-Dokument (Windows-1252, CR LF)", 2, latex});
    registerCommand({"pack", "pack DATEI AUSGABE.zip",
                     "packt den Ordner der Kartei in eine Zipdatei", 2, pack});
    registerCommand({"unpack", "unpack ARCHIV.zip ORDNER",
                     "entpackt eine Zipdatei und nennt die Lerndatei darin", 2, unpack});
}

} // namespace vokabrix::cli
