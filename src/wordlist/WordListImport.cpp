#include "wordlist/WordListImport.h"

#include "common/AtomicFile.h"
#include "common/Cp1252.h"
#include "common/SafeOpen.h"
#include "model/CardNumbers.h"
#include "model/MediaPaths.h"
#include "wordlist/CardSideText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vokabrix::wordlist {
namespace {

constexpr std::size_t kTableLines = 5; // as the card entry's table
constexpr std::size_t kDetectBytes = 256 * 1024;
constexpr std::size_t kListedRefusals = 20;
constexpr std::string_view kTextFolder = "texte";

// The numbers of the new cards, the one place that picks them: counting up
// from the number proposed (the window's next card number, or the card file's
// maxNumber + 1), passing over numbers whose text files lie in the folder
// already, so that no file there is written over.
class NewCardNumbers {
public:
    NewCardNumbers(const Kartei& kartei, const std::string& folder, std::int32_t proposed,
                   bool writesTexts)
        : used_(kartei), next_(std::max<std::int32_t>(1, proposed)) {
        if (writesTexts)
            present_ = namesIn(folder + "/" + std::string(kTextFolder));
    }

    // A number no card of the card file uses and whose text files are not on
    // disk yet; none when the numbers have run out.
    std::optional<std::int32_t> take() {
        while (next_ != std::numeric_limits<std::int32_t>::max()) {
            const std::int32_t n = used_.takeFree(next_);
            next_ = n == std::numeric_limits<std::int32_t>::max() ? n : n + 1;
            if (!present(n))
                return n;
        }
        return std::nullopt;
    }
    std::int32_t next() const { return next_; }

private:
    bool present(std::int32_t n) const {
        if (present_.empty())
            return false;
        const std::string name = std::to_string(n);
        for (Side side : {Side::Front, Side::Back}) {
            const std::string path = mediaPath(name, Medium::Text, side);
            if (present_.contains(path.substr(kTextFolder.size() + 1)))
                return true;
        }
        return false;
    }

    static std::unordered_set<std::string> namesIn(const std::string& folder) {
        std::unordered_set<std::string> names;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir))
                names.insert(entry->d_name);
            ::closedir(dir);
        }
        return names;
    }

    UsedCardNumbers used_;
    std::int32_t next_;
    std::unordered_set<std::string> present_;
};

// Characters Windows-1252 cannot hold, each once, in order.
class Unstorable {
public:
    void add(char32_t c) {
        if (seen_.insert(c).second)
            appendUtf8(text_, c);
    }
    std::string take() { return std::move(text_); }

private:
    std::unordered_set<char32_t> seen_;
    std::string text_;
};

// The lines of a field: split at LF, CR LF and lone CR.
void appendLines(std::string_view field, std::vector<std::string_view>& lines) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\r' && field[i] != '\n')
            continue;
        lines.push_back(field.substr(start, i - start));
        if (field[i] == '\r' && i + 1 < field.size() && field[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    lines.push_back(field.substr(start));
}

// The fields of one side of a row, in column order: its own column first.
std::vector<std::string_view> sideFields(const ListRow& row, const ImportOptions& options,
                                         bool front) {
    const std::size_t own = front ? options.frontColumn : options.backColumn;
    std::vector<std::string_view> fields;
    const auto field = [&](std::size_t column) -> std::string_view {
        return column < row.fields.size() ? std::string_view(row.fields[column]) : "";
    };
    if (own != kNoColumn)
        fields.push_back(field(own));
    const ExtraColumns mine = front ? ExtraColumns::Front : ExtraColumns::Back;
    if (options.extraColumns == mine)
        for (std::size_t c = 0; c < row.fields.size(); ++c)
            if (c != options.frontColumn && c != options.backColumn)
                fields.push_back(field(c));
    return fields;
}

template <class Strings> void dropTrailingEmpty(Strings& lines) {
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
}

class Planner {
public:
    Planner(const ImportOptions& options, const Kartei& kartei, const std::string& folder,
            std::int32_t firstNumber, ImportPlan& plan)
        : options_(options), plan_(plan),
          numbers_(kartei, folder, firstNumber, options.kind == CardKind::Text) {
        if (options.duplicates == Duplicates::Skip)
            for (const Karte& card : kartei.cards())
                if (std::string key = frontKey(card, folder); !key.empty())
                    fronts_.insert(std::move(key));
    }

    bool row(const ListRow& row) {
        if (options_.header && !headerSeen_) {
            headerSeen_ = true;
            return true;
        }
        headerSeen_ = true;
        // A NUL is no character of a card's text: the text panel would not
        // open the file. A UTF-16 list without its mark has one in each row.
        if (std::any_of(row.fields.begin(), row.fields.end(), [](const std::string& field) {
                return field.find('\0') != std::string::npos;
            })) {
            plan_.refused.push_back({row.line, RowFault::NulByte});
            return true;
        }
        // Duplicates are found by the list's own text: two words that both
        // turn into "?" are not the same.
        if (options_.duplicates == Duplicates::Skip) {
            const std::vector<std::string_view> fields = sideFields(row, options_, true);
            const std::string_view first = fields.empty() ? "" : fields.front();
            const std::string key(trimmed(first.substr(0, first.find_first_of("\r\n"))));
            if (!key.empty() && !fronts_.insert(key).second) {
                ++plan_.skipped;
                return true;
            }
        }
        std::vector<std::string> front = side(row, true);
        std::vector<std::string> back = side(row, false);
        if (front.empty() && back.empty())
            return true; // a row of empty fields, as spreadsheets write below their data
        const auto number = plan_.cards.size() < kMaxImportedCards ? numbers_.take() : std::nullopt;
        if (!number) {
            plan_.refused.push_back({row.line, RowFault::TooMany});
            return false;
        }
        plan_.cards.push_back(makeCard(*number, std::move(front), std::move(back)));
        return true;
    }

    void finish() {
        plan_.made = plan_.cards.size();
        plan_.unstorable = unstorable_.take();
        plan_.nextNumber = numbers_.next();
    }

private:
    // The side's lines in Windows-1252: its fields for a text file, the
    // fields' lines for the table; without empty lines at the end.
    std::vector<std::string> side(const ListRow& row, bool front) {
        std::vector<std::string_view> fields = sideFields(row, options_, front);
        std::vector<std::string_view> lines;
        if (options_.kind == CardKind::Table) {
            for (std::string_view field : fields)
                appendLines(field, lines);
        } else {
            lines = std::move(fields);
        }
        dropTrailingEmpty(lines);
        std::vector<std::string> out;
        out.reserve(lines.size());
        for (std::string_view line : lines)
            out.push_back(utf8ToCp1252Replacing(line, [this](char32_t c) { unstorable_.add(c); }));
        return out;
    }

    Karte makeCard(std::int32_t number, std::vector<std::string> front,
                   std::vector<std::string> back) {
        Karte card;
        card.name = std::to_string(number);
        card.PruefeEingabe = options_.typedAnswer;
        if (options_.kind == CardKind::Table) {
            front.resize(std::max(front.size(), kTableLines));
            back.resize(std::max(back.size(), kTableLines));
            card.frage = std::move(front);
            card.feld = std::move(back);
            return card;
        }
        card.frage.resize(kTableLines);
        card.feld.resize(kTableLines);
        textFile(card, Side::Front, front, card.textVorne);
        textFile(card, Side::Back, back, card.textHinten);
        return card;
    }

    // The side's text file as the text panel writes it: lines joined, CR LF.
    void textFile(const Karte& card, Side side, const std::vector<std::string>& lines,
                  std::string& path) {
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i)
                text += "\r\n";
            text += toCrLf(lines[i]);
        }
        if (text.empty())
            return;
        path = mediaPath(card.name, Medium::Text, side);
        plan_.files.push_back({path, std::move(text)});
    }

    const ImportOptions& options_;
    ImportPlan& plan_;
    NewCardNumbers numbers_;
    std::unordered_set<std::string> fronts_;
    Unstorable unstorable_;
    bool headerSeen_ = false;
};

std::string systemMessage(const std::string& what, const std::string& path, int error) {
    return what + " \"" + path + "\": " + std::strerror(error);
}

// The files writeImportFiles made in the open "texte" folder, removed again
// unless kept; the folder too when it made it.
class MadeFiles {
public:
    explicit MadeFiles(int cardFolder) : cardFolder_(cardFolder) {}
    ~MadeFiles() {
        if (kept_)
            return;
        for (const std::string& leaf : files_)
            ::unlinkat(texts_, leaf.c_str(), 0);
        if (madeFolder_)
            ::unlinkat(cardFolder_, std::string(kTextFolder).c_str(), AT_REMOVEDIR);
    }
    void folder(int texts, bool made) {
        texts_ = texts;
        madeFolder_ = made;
    }
    void add(std::string leaf) { files_.push_back(std::move(leaf)); }
    void keep() { kept_ = true; }

private:
    int cardFolder_;
    int texts_ = -1;
    std::vector<std::string> files_;
    bool madeFolder_ = false;
    bool kept_ = false;
};

} // namespace

char suggestedSeparator(std::string_view bytes, ListEncoding encoding) {
    return detectSeparator(decodeListStart(bytes, encoding, kDetectBytes));
}

ImportOptions suggestedOptions(std::string_view bytes) {
    ImportOptions options;
    options.encoding = detectEncoding(bytes).encoding;
    options.separator = suggestedSeparator(bytes, options.encoding);
    return options;
}

ImportPlan planImport(std::string_view bytes, const ImportOptions& options, const Kartei& kartei,
                      const std::string& folder, std::int32_t firstNumber,
                      const Progress& progress) {
    ImportPlan plan;
    const std::string text = decodeList(bytes, options.encoding);
    // About one card a line: room for them at once, not moved again and again.
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    plan.cards.reserve(std::min(lines + 1, kMaxImportedCards));
    Planner planner(options, kartei, folder, firstNumber, plan);
    ListHandlers handlers;
    handlers.row = [&](const ListRow& row) { return planner.row(row); };
    handlers.refused = [&](const RowRefusal& refusal) { plan.refused.push_back(refusal); };
    bool stoppedByProgress = false;
    handlers.progress = [&](double done) {
        if (!progress || progress(done))
            return true;
        stoppedByProgress = true;
        return false;
    };
    readList(text, options.separator, handlers);
    planner.finish();
    plan.stopped = stoppedByProgress;
    return plan;
}

WriteOutcome writeImportFiles(const std::string& folder, const ImportPlan& plan,
                              const Progress& progress, std::string* error) {
    const auto fail = [&](std::string message) {
        if (error)
            *error = std::move(message);
        return WriteOutcome::Failed;
    };
    if (plan.files.empty())
        return WriteOutcome::Written;
    // The card file folder as the user chose it; "texte" below it is opened
    // without following a link, so no file goes outside the folder.
    const std::string texts = folder + "/" + std::string(kTextFolder);
    const UniqueFd root = openFolderBelow(folder, {});
    if (!root)
        return fail(systemMessage("Der Ordner kann nicht geöffnet werden:", folder, errno));
    std::vector<std::string> madeFolders;
    const UniqueFd textFolder =
        openFolderAt(root.get(), kTextFolder, FolderCreation::Make, &madeFolders);
    if (!textFolder) {
        const int folderError = errno;
        for (const std::string& made : madeFolders)
            ::unlinkat(root.get(), made.c_str(), AT_REMOVEDIR);
        const std::string first = folder + "/" + plan.files.front().path;
        if (folderError == ENOTDIR || folderError == ELOOP)
            return fail(writeErrorMessage(WriteError::LinkOnTheWay, first));
        return fail(systemMessage("Der Ordner kann nicht angelegt werden:", texts, folderError));
    }
    MadeFiles made(root.get());
    made.folder(textFolder.get(), !madeFolders.empty());

    constexpr std::size_t kReportEvery = 256;
    for (std::size_t i = 0; i < plan.files.size(); ++i) {
        if (i % kReportEvery == 0 && progress &&
            !progress(static_cast<double>(i) / plan.files.size()))
            return WriteOutcome::Cancelled;
        const ImportFile& file = plan.files[i];
        const std::string path = folder + "/" + file.path;
        const std::string leaf = file.path.substr(file.path.rfind('/') + 1);
        // New only: a file that is there stays as it is, a link is not followed.
        UniqueFd fd = openFileForWriting(textFolder.get(), leaf, FileCreation::New);
        if (!fd)
            return fail(systemMessage("Die Datei kann nicht geschrieben werden:", path, errno));
        made.add(leaf);
        const bool written = writeAll(fd.get(), file.bytes);
        const int writeError = errno;
        if (::close(fd.release()) != 0 || !written)
            return fail(systemMessage("Die Datei kann nicht geschrieben werden:", path,
                                      written ? errno : writeError));
    }
    // One sync for all: a card file saved afterwards never names a text file
    // that a crash could lose.
    if (::syncfs(textFolder.get()) != 0)
        return fail(systemMessage("Die Textdateien können nicht gesichert werden:", texts, errno));
    if (progress)
        progress(1.0);
    made.keep();
    return WriteOutcome::Written;
}

void removeImportFiles(const std::string& folder, const ImportPlan& plan) {
    const UniqueFd texts = openFolderBelow(folder, kTextFolder);
    if (!texts)
        return;
    for (const ImportFile& file : plan.files)
        ::unlinkat(texts.get(), file.path.substr(file.path.rfind('/') + 1).c_str(), 0);
}

void addImportedCards(Kartei& kartei, ImportPlan& plan) {
    const bool any = !plan.cards.empty();
    kartei.addCards(std::move(plan.cards));
    if (any && plan.nextNumber - 1 > kartei.maxNumber())
        kartei.setMaxNumber(plan.nextNumber - 1);
}

std::string refusalText(const RowRefusal& refusal) {
    const std::string line = "Zeile " + std::to_string(refusal.line);
    switch (refusal.fault) {
    case RowFault::UnclosedQuote:
        return line + ": ein Anführungszeichen wird nicht geschlossen";
    case RowFault::TooLong:
        return line + ": zu lang (mehr als " + std::to_string(ListLimits{}.maxRowBytes / 1024) +
               " KB)";
    case RowFault::NotRead:
        return line + " und alle folgenden: nicht gelesen (zu viele Anführungszeichen, die nicht "
                      "geschlossen werden)";
    case RowFault::NulByte:
        return line + ": enthält Nullbytes, also keinen Text in dieser Kodierung (UTF-16 ohne "
                      "Byte-Order-Mark? Dann UTF-16 als Kodierung wählen)";
    case RowFault::TooMany:
        return line + " und alle folgenden: nicht gelesen (höchstens " +
               std::to_string(kMaxImportedCards) + " Karten auf einmal)";
    }
    return line;
}

std::string importSummary(const ImportPlan& plan) {
    std::string text = "Angelegte Karten: " + std::to_string(plan.made) +
                       "\nÜbersprungen (gleiche Vorderseite): " + std::to_string(plan.skipped) +
                       "\nNicht lesbare Zeilen: " + std::to_string(plan.refused.size());
    const std::size_t listed = std::min(plan.refused.size(), kListedRefusals);
    for (std::size_t i = 0; i < listed; ++i)
        text += "\n" + refusalText(plan.refused[i]);
    if (plan.refused.size() > listed)
        text += "\n… und " + std::to_string(plan.refused.size() - listed) + " weitere";
    return text;
}

} // namespace vokabrix::wordlist
