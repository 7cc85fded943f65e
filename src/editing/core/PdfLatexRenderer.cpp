#include "editing/core/PdfLatexRenderer.h"

#include "common/AtomicFile.h"
#include "common/Cp1252.h"
#include "common/MediaFile.h"
#include "editing/core/CardTextFile.h"
#include "editing/core/LatexLog.h"

#include <filesystem>
#include <system_error>

namespace vokabrix::editing {
namespace fs = std::filesystem;
namespace {

std::string seconds(std::chrono::milliseconds limit) {
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    return whole > 0 ? std::to_string(whole) + " Sekunden"
                     : std::to_string(limit.count()) + " Millisekunden";
}

// Log bytes as UTF-8 for the message: TeX logs of Windows-1252 sources are
// not UTF-8.
std::string logText(const std::string& bytes) {
    return isValidUtf8(bytes) ? bytes : cp1252ToUtf8(bytes);
}

bool isRegularNonEmpty(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
}

// Removes an output of an earlier run; false when something stays there.
bool removeStale(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
    return !fs::exists(fs::symlink_status(path, ec));
}

LatexOutcome failure(std::string text) {
    return {false, std::move(text)};
}

// "... konnte nicht gestartet werden" and friends for one program run.
std::string programFailure(const std::string& program, const ProcessResult& r,
                           std::chrono::milliseconds limit) {
    if (!r.started)
        return "Das Programm " + program + " konnte nicht gestartet werden (ist es installiert?).";
    if (r.timedOut)
        return program + " wurde nach " + seconds(limit) + " abgebrochen.";
    return program + " ist mit dem Fehlercode " + std::to_string(r.exitCode) + " beendet worden.";
}

} // namespace

std::vector<std::string> typesetCommand(const LatexPrograms& programs) {
    return {programs.pdflatex, "-interaction=nonstopmode", "-halt-on-error", "default.tex"};
}

std::vector<std::string> rasteriseCommand(const LatexPrograms& programs) {
    return {
        programs.ghostscript, "-sDEVICE=png16m",       "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4",
        "-r150x150",          "-sOutputFile=temp.png", "-dBATCH",           "-dNOPAUSE",
        "default.pdf"};
}

PdfLatexRenderer::PdfLatexRenderer(ProcessRunner& runner, std::string frame, LatexPrograms programs)
    : runner_(runner), frame_(std::move(frame)), programs_(std::move(programs)) {}

LatexOutcome PdfLatexRenderer::render(const LatexJob& job) {
    const fs::path folder(job.folder);
    const fs::path frame = folder / "default.tex";
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(frame, ec)) &&
        !writeFileAtomically(frame.string(), frame_, {false}))
        return failure("Die LaTeX-Vorlage default.tex konnte nicht geschrieben werden.");
    // The typesetter and the rasteriser write their files by name and would
    // follow a symbolic link left at one; what an earlier run left goes first.
    for (const char* stale : {"temp.tex", "default.aux", "default.log"})
        removeStale(folder / stale);
    if (!writeFileAtomically((folder / "temp.tex").string(), toCrLf(job.source), {false}))
        return failure("Die Datei temp.tex konnte nicht geschrieben werden.");

    const fs::path pdf = folder / "default.pdf";
    const fs::path png = folder / "temp.png";
    if (!removeStale(pdf) || !removeStale(png))
        return failure("Alte Ausgaben (default.pdf, temp.png) konnten nicht entfernt werden.");

    ProcessOptions options;
    options.workingDirectory = job.folder;
    options.timeout = programs_.timeLimit;
    options.captureOutput = true;

    const ProcessResult typeset = runner_.run(typesetCommand(programs_), options);
    if (!typeset.succeeded() || !isRegularNonEmpty(pdf)) {
        std::string text = "Der LaTeX-Text konnte nicht gesetzt werden: ";
        text += typeset.succeeded() ? "pdflatex hat keine Datei default.pdf erzeugt."
                                    : programFailure("pdflatex", typeset, programs_.timeLimit);
        std::string log;
        if (typeset.started && !typeset.timedOut &&
            readWholeFile((folder / "default.log").string(), log)) {
            const std::string line = firstLatexError(log);
            if (!line.empty())
                text += "\n" + logText(line);
        }
        return failure(std::move(text));
    }

    const ProcessResult raster = runner_.run(rasteriseCommand(programs_), options);
    if (!raster.succeeded() || !isRegularNonEmpty(png)) {
        return failure("Das Bild des LaTeX-Textes konnte nicht erzeugt werden: " +
                       (raster.succeeded() ? std::string("gs hat keine Datei temp.png erzeugt.")
                                           : programFailure("gs", raster, programs_.timeLimit)));
    }

    // The typeset page is shown like any picture: a page set to an enormous
    // paper size is refused here, before anything decodes it.
    std::string picture, refused;
    if (!readPictureFile(png.string(), picture, &refused))
        return failure("Das Bild des LaTeX-Textes kann nicht verwendet werden: " + refused);
    // The typesetting took seconds: the folders to the target are opened now,
    // without following a link.
    if (!writeFileBelow(job.folder, job.target, picture, {false}))
        return failure("Das Bild des LaTeX-Textes konnte nicht nach " + job.target +
                       " kopiert werden.");
    return {true, {}};
}

} // namespace vokabrix::editing
