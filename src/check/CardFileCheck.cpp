#include "check/CardFileCheck.h"

#include "check/MediaContent.h"
#include "check/PlainPath.h"
#include "common/Cp1252.h"
#include "model/RecoveryCopy.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace vokabrix::check {
namespace {

constexpr unsigned kMaxReaders = 4;
constexpr std::string_view kPictureExtensions[] = {".png", ".jpg", ".jpeg", ".gif"};

std::string folderOf(const std::string& cardFile) {
    const std::size_t slash = cardFile.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : cardFile.substr(0, slash);
}

std::string absoluteFolder(const std::string& folder) {
    if (!folder.empty() && folder.front() == '/')
        return lexicallyNormal(folder);
    char cwd[PATH_MAX];
    return ::getcwd(cwd, sizeof cwd) ? lexicallyNormal(std::string(cwd) + "/" + folder) : "";
}

std::string realFolder(const std::string& folder) {
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real)
        return {};
    std::string out(real);
    ::free(real);
    return out;
}

// How one stored path leads to a file.
struct Resolution {
    std::string key;     // the plain form as the file system spells it; "" when refused
    std::string file;    // the file to read
    std::string plain;   // the plain form as stored
    std::string refusal; // why the path is not used at all
    std::string named;   // refused: what lies at the path below the folder, if anything
    bool mended = false; // stored in another form than the plain one
    bool refused = false;
};

class Resolver {
public:
    explicit Resolver(const std::string& folder)
        : folder_(folder), absolute_(absoluteFolder(folder)), real_(realFolder(folder)) {}

    Resolution resolve(const std::string& stored) const {
        Resolution r;
        const MediaFilePath media = resolveMediaPath(folder_, stored);
        const auto plain = plainMediaPath(stored, {absolute_, real_});
        if (!media.refused()) {
            r.file = media.path;
            r.plain = plain ? *plain : normalizeMediaPath(stored);
        } else if (plain && !resolveMediaPath(folder_, *plain).refused()) {
            // Absolute or with "..", but inside the folder: the plain form is used.
            r.file = resolveMediaPath(folder_, *plain).path;
            r.plain = *plain;
            r.refused = true;
        } else {
            // Refused, a link out of the folder for instance: what lies at
            // the path is still the card's and no unused file.
            r.refusal = media.refusal;
            if (plain)
                r.named = cp1252ToUtf8(*plain);
            return r;
        }
        r.key = cp1252ToUtf8(r.plain);
        r.mended = r.plain != stored;
        return r;
    }

    // The plain form of a path whose file is only in use, or "".
    std::string key(const std::string& stored) const {
        const auto plain = plainMediaPath(stored, {absolute_, real_});
        return plain ? cp1252ToUtf8(*plain) : std::string();
    }

private:
    std::string folder_;
    std::string absolute_;
    std::string real_;
};

// The folder of a dictation a path lies in ("klaenge/diktat7/" or
// "Übungen/klaenge/diktat7/"), or "".
std::string_view dictationFolderOf(std::string_view path) {
    constexpr std::string_view mark = "klaenge/diktat";
    for (std::size_t at = path.find(mark); at != std::string_view::npos;
         at = path.find(mark, at + 1)) {
        if (at != 0 && path[at - 1] != '/')
            continue;
        const std::size_t end = path.find('/', at + mark.size());
        if (end != std::string_view::npos)
            return path.substr(0, end + 1);
    }
    return {};
}

std::string_view withoutExtension(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return path;
    return path.substr(0, dot);
}

bool isPictureName(std::string_view path) {
    std::string lower(path.substr(withoutExtension(path).size()));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(std::begin(kPictureExtensions), std::end(kPictureExtensions), lower) !=
           std::end(kPictureExtensions);
}

// The files that count as in use: named by a card, and the bounding-box
// files (".bb") the LaTeX export writes beside named pictures.
class InUse {
public:
    void add(const std::string& key) {
        if (key.empty())
            return;
        if (isPictureName(key))
            pictureStems_.emplace(withoutExtension(key));
        if (const std::string_view dictation = dictationFolderOf(key); !dictation.empty())
            dictations_.emplace(dictation);
        keys_.insert(key);
    }
    bool contains(const std::string& path) const {
        if (keys_.contains(path))
            return true;
        return path.ends_with(".bb") && pictureStems_.contains(std::string(withoutExtension(path)));
    }
    // A file of a dictation folder no card names anything in.
    bool inCancelledDictation(const std::string& path) const {
        const std::string_view dictation = dictationFolderOf(path);
        return !dictation.empty() && !dictations_.contains(std::string(dictation));
    }

private:
    std::unordered_set<std::string> keys_;
    std::unordered_set<std::string> pictureStems_;
    std::unordered_set<std::string> dictations_;
};

struct ContentJob {
    std::string file;
    Medium medium;
    std::string shown;
    std::vector<CardUse> uses;
};

// Reads the files on a few threads; this one reports the progress.
std::vector<std::string> readContents(const std::vector<ContentJob>& jobs,
                                      const CheckProgress& progress, bool& cancelled) {
    std::vector<std::string> faults(jobs.size());
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stop{false};
    const auto work = [&](bool reporting) {
        for (;;) {
            if (stop)
                return;
            const std::size_t i = next++;
            if (i >= jobs.size())
                return;
            try {
                faults[i] = mediaFault(jobs[i].file, jobs[i].medium);
            } catch (const std::exception&) {
                faults[i] = "Die Datei kann nicht geprüft werden.";
            }
            const std::size_t finished = ++done;
            if (reporting && progress && !progress(double(finished) / double(jobs.size())))
                stop = true;
        }
    };
    const unsigned readers = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxReaders);
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < readers && i < jobs.size(); ++i)
        helpers.emplace_back(work, false);
    work(true);
    for (std::thread& t : helpers)
        t.join();
    cancelled = stop;
    return faults;
}

template <class Entry> void sortBy(std::vector<Entry>& entries, std::string Entry::*member) {
    std::sort(entries.begin(), entries.end(),
              [member](const Entry& a, const Entry& b) { return a.*member < b.*member; });
}

} // namespace

CheckReport checkCardFile(CheckInput input, const CheckProgress& progress) {
    CheckReport report;
    report.cardFile = input.cardFile;
    report.folder = folderOf(input.cardFile);
    report.cards = std::move(input.cards);
    const CardList& cards = report.cards;
    if (progress && !progress(0)) {
        report.cancelled = true;
        return report;
    }

    // Each different stored path once.
    const Resolver resolver(report.folder);
    std::vector<Resolution> resolved;
    std::unordered_map<std::string, std::uint32_t> byStored;
    std::vector<std::uint32_t> resolutionOf(cards.media.size());
    for (std::size_t i = 0; i < cards.media.size(); ++i) {
        const auto [at, fresh] = byStored.try_emplace(cards.media[i].stored,
                                                      static_cast<std::uint32_t>(resolved.size()));
        if (fresh)
            resolved.push_back(resolver.resolve(cards.media[i].stored));
        resolutionOf[i] = at->second;
    }

    // What the cards name: refused and mended forms, and the uses of each file.
    std::unordered_map<std::uint32_t, std::size_t> refusedAt, mendedAt;
    std::unordered_map<std::string, std::vector<std::uint32_t>> entriesOf; // key -> media entries
    InUse inUse;
    for (std::size_t i = 0; i < cards.media.size(); ++i) {
        const CardList::Media& m = cards.media[i];
        const Resolution& r = resolved[resolutionOf[i]];
        const CardUse use{m.card, m.field};
        if (r.key.empty()) {
            const auto [at, fresh] = refusedAt.try_emplace(resolutionOf[i], report.problems.size());
            if (fresh)
                report.problems.push_back(
                    {cp1252ToUtf8(normalizeMediaPath(m.stored)), r.refusal, {}});
            report.problems[at->second].uses.push_back(use);
            inUse.add(r.named);
            continue;
        }
        if (r.mended) {
            const auto [at, fresh] = mendedAt.try_emplace(resolutionOf[i], report.mended.size());
            if (fresh)
                report.mended.push_back({m.stored, r.plain, r.key, r.refused, {}});
            report.mended[at->second].uses.push_back(use);
        }
        entriesOf[r.key].push_back(static_cast<std::uint32_t>(i));
        inUse.add(r.key);
    }
    report.namedFiles = entriesOf.size();

    // The key of every field of a card, for telling a reversed twin.
    const auto fieldKeys = [&](std::uint32_t card) {
        std::array<std::string_view, kMediaFieldCount> keys{};
        for (std::uint32_t i = cards.mediaBegin(card); i < cards.mediaEnd(card); ++i) {
            const Resolution& r = resolved[resolutionOf[i]];
            keys[static_cast<int>(cards.media[i].field)] =
                r.key.empty() ? std::string_view(cards.media[i].stored) : std::string_view(r.key);
        }
        return keys;
    };
    const auto reversedTwins = [&](std::uint32_t a, std::uint32_t b) {
        const auto ka = fieldKeys(a), kb = fieldKeys(b);
        for (int f = 0; f < kMediaFieldCount; ++f)
            if (ka[f] != kb[static_cast<int>(otherSide(static_cast<MediaField>(f)))])
                return false;
        return true;
    };

    // One content check for each file and kind, and the files several cards share.
    std::vector<ContentJob> jobs;
    for (const auto& [key, entries] : entriesOf) {
        std::vector<std::uint32_t> namingCards;
        bool clozeGroup = true;
        std::array<std::size_t, 4> jobOf;
        jobOf.fill(SIZE_MAX);
        for (std::uint32_t i : entries) {
            const CardList::Media& m = cards.media[i];
            namingCards.push_back(m.card);
            const Medium medium = mediumOf(m.field);
            clozeGroup = clozeGroup && medium == Medium::Text && cards.cards[m.card].hasGaps;
            std::size_t& job = jobOf[static_cast<int>(medium)];
            if (job == SIZE_MAX) {
                job = jobs.size();
                jobs.push_back({resolved[resolutionOf[i]].file, medium, key, {}});
            }
            jobs[job].uses.push_back({m.card, m.field});
        }
        std::sort(namingCards.begin(), namingCards.end());
        namingCards.erase(std::unique(namingCards.begin(), namingCards.end()), namingCards.end());
        const bool twins = namingCards.size() == 2 && reversedTwins(namingCards[0], namingCards[1]);
        if (namingCards.size() > 1 && !clozeGroup && !twins) {
            SharedFile shared{key, {}};
            for (std::uint32_t i : entries)
                shared.uses.push_back({cards.media[i].card, cards.media[i].field});
            report.shared.push_back(std::move(shared));
        }
    }

    // Files in use beyond the cards checked.
    for (const CardList::Media& m : input.alsoInUse.media)
        inUse.add(resolver.key(m.stored));
    // The recovery copy holds cards of a run that ended unsaved, which the
    // next start offers back: their files stay where they are.
    for (const std::string& other : {input.savedCardFile, RecoveryCopy::pathFor(input.cardFile)}) {
        Kartei saved;
        if (!other.empty() && saved.load(other))
            for (const CardList::Media& m : cardListOf(saved).media)
                inUse.add(resolver.key(m.stored));
    }

    // The folder: files no card names, leftovers, safety copies.
    const std::size_t slash = report.cardFile.rfind('/');
    const std::string cardFileName =
        slash == std::string::npos ? report.cardFile : report.cardFile.substr(slash + 1);
    for (FolderFile& file : scanCardFolder(report.folder, cardFileName)) {
        if (file.role == FileRole::Media)
            ++report.folderFiles;
        // Whatever its name, a file a card names is the card's.
        if (inUse.contains(file.path))
            continue;
        if (file.role == FileRole::Media)
            file.role = inUse.inCancelledDictation(file.path) ? FileRole::CancelledDictation
                                                              : FileRole::Unused;
        if (file.role == FileRole::Backup || file.role == FileRole::Recovery) {
            report.safetyCopies.push_back(std::move(file));
            continue;
        }
        report.unusedBytes += file.size;
        report.unused.push_back(std::move(file));
    }

    // The contents, the slow part.
    std::sort(jobs.begin(), jobs.end(),
              [](const ContentJob& a, const ContentJob& b) { return a.file < b.file; });
    const std::vector<std::string> faults = readContents(jobs, progress, report.cancelled);
    for (std::size_t i = 0; i < jobs.size(); ++i)
        if (!faults[i].empty())
            report.problems.push_back({jobs[i].shown, faults[i], jobs[i].uses});

    sortBy(report.problems, &MediaProblem::path);
    sortBy(report.mended, &MendedPath::stored);
    sortBy(report.shared, &SharedFile::path);
    const auto byCard = [](const CardUse& a, const CardUse& b) {
        return a.card != b.card ? a.card < b.card : a.field < b.field;
    };
    for (auto& p : report.problems)
        std::sort(p.uses.begin(), p.uses.end(), byCard);
    for (auto& s : report.shared)
        std::sort(s.uses.begin(), s.uses.end(), byCard);
    return report;
}

} // namespace vokabrix::check
