// Reading and writing the .lrn card file.

#include "model/Kartei.h"

#include "common/AtomicFile.h"
#include "common/FilePieces.h"
#include "common/MediaFile.h"
#include "model/CanonicalLayout.h"
#include "model/MediaPaths.h"
#include "model/TagScan.h"
#include "model/Tags.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

namespace vokabrix {
namespace {

// Joins the lines of the file without their line ends (LF, and a CR just before
// it), in place.
void joinLines(std::string& bytes) {
    char* data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t read = 0;
    std::size_t write = 0;
    while (read < size) {
        const void* hit = std::memchr(data + read, '\n', size - read);
        std::size_t lineEnd =
            hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data) : size;
        std::size_t keep = lineEnd;
        if (hit && keep > read && data[keep - 1] == '\r')
            --keep;
        if (write != read)
            std::memmove(data + write, data + read, keep - read);
        write += keep - read;
        read = hit ? lineEnd + 1 : size;
    }
    bytes.resize(write);
}

// The plain decimal extraction used for maxNumber: leading blanks skipped, an
// optional sign and digits, stopping at the first character that does not fit.
std::optional<std::int32_t> extractNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                               text[i] == '\v' || text[i] == '\f' || text[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > std::int64_t{1} << 40)
            value = std::int64_t{1} << 40; // saturated; clamped below
    }
    if (negative)
        value = -value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace

struct Kartei::FileContents {
    CardStore cards;
    std::vector<Kartentyp> types;
    std::optional<std::int32_t> maxNumber;
    bool karteiZufall = false;
};

namespace {

using FileContents = Kartei::FileContents;

// The end of the card file's part behind the cards: card types, maxNumber and
// karteiZufall, in the written layout.
bool readWrittenTail(LayoutCursor& c, FileContents& out) {
    std::string_view v;
    while (c.peekOpen(Tag::kartentyp)) {
        c.open(Tag::kartentyp);
        Kartentyp& type = out.types.emplace_back();
        while (c.peekOpen(Tag::feldname)) {
            if (!c.simple(Tag::feldname, v))
                return false;
            type.feldname.emplace_back(v);
        }
        if (!c.close(Tag::kartentyp))
            return false;
    }
    std::string_view zufall;
    if (!c.simple(Tag::maxNumber, v) || !c.simple(Tag::karteiZufall, zufall) || !c.atEnd())
        return false;
    out.maxNumber = extractNumber(v);
    out.karteiZufall = parseInt(zufall) != 0;
    return true;
}

// Reads text in the layout the writer produces, front to back. False when the
// text departs from it anywhere; the general reader then reads it.
bool readWrittenLayout(std::string_view s, std::string_view prefix, FileContents& out) {
    LayoutCursor c(s, /*withLineEnds=*/true);
    LayoutValues values;
    while (c.peekOpen(Tag::karte)) {
        c.open(Tag::karte);
        if (!parseKarteLayout(c, values) || !c.close(Tag::karte))
            return false;
        out.cards.pushLayout(values, prefix);
    }
    return readWrittenTail(c, out);
}

enum class PieceResult { read, notInLayout, failed };

// What a piece reader reads: the cards and the part behind them (a whole file,
// or its second part), or only cards (the first part of a file).
enum class PartEnd { tail, cardsOnly };

// Reads card file text in the written layout piece by piece, each card as soon
// as its closing tag is in the buffer; only the part behind the cards is read
// as a whole. The buffer holds about one piece and the card being read, so
// memory stays small and warm.
// readMore(to, n) gives the next bytes as FilePieces::read does; onCard is
// called with the members of each card in turn; the card types and the numbers
// behind the cards go to out.
template <class ReadMore, class OnCard>
PieceResult readWrittenLayoutInPieces(ReadMore&& readMore, std::size_t expectedSize,
                                      PartEnd partEnd, FileContents& out, OnCard&& onCard) {
    // Small files in one small piece: no more fresh memory than they need.
    const std::size_t kPiece =
        std::clamp<std::size_t>((expectedSize / 4096 + 1) * 4096, 4096, FilePieces::kPieceSize);
    constexpr std::string_view kCardEnd = "</karte>";
    std::size_t capacity = 2 * kPiece;
    auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
    std::size_t pos = 0;      // first unread byte
    std::size_t length = 0;   // bytes in the buffer
    std::size_t searched = 0; // bytes behind pos already searched for kCardEnd
    bool atFileEnd = false;

    auto readPiece = [&]() {
        if (pos > 0) {
            std::memmove(buffer.get(), buffer.get() + pos, length - pos);
            length -= pos;
            pos = 0;
        }
        if (capacity - length < kPiece) {
            std::size_t grown = std::max(2 * capacity, length + kPiece);
            auto bigger = std::make_unique_for_overwrite<char[]>(grown);
            std::memcpy(bigger.get(), buffer.get(), length);
            buffer = std::move(bigger);
            capacity = grown;
        }
        long n = readMore(buffer.get() + length, kPiece);
        if (n < 0)
            return false;
        atFileEnd = n == 0;
        length += static_cast<std::size_t>(n);
        return true;
    };

    LayoutValues values;
    // A card's text is read as it stands in the buffer. When that fails before
    // its closing tag is in the buffer, the card may go on in the next piece: it
    // is read again once the closing tag has come in. Reading stops at the first
    // "</karte>", as no value in the layout holds a tag of the format, so a card
    // whose closing tag is in the buffer reads there as in the whole text.
    bool awaitCardEnd = false;
    for (;;) {
        std::string_view rest(buffer.get() + pos, length - pos);
        LayoutCursor c(rest, /*withLineEnds=*/true);
        // Enough bytes to tell a card's opening tag from the end of the cards.
        const bool decided = atFileEnd || rest.size() >= 64;
        if (!decided) {
            if (!readPiece())
                return PieceResult::failed;
            continue;
        }
        if (!awaitCardEnd && !c.peekOpen(Tag::karte)) {
            if (partEnd == PartEnd::tail)
                break;
            // Only line ends may follow the last card of a first part.
            if (!c.atEnd())
                return PieceResult::notInLayout;
            if (atFileEnd)
                return PieceResult::read;
            pos = length;
            if (!readPiece())
                return PieceResult::failed;
            continue;
        }
        if (awaitCardEnd) {
            const std::size_t from = searched > kCardEnd.size() ? searched - kCardEnd.size() : 0;
            const bool found = ::memmem(rest.data() + from, rest.size() - from, kCardEnd.data(),
                                        kCardEnd.size()) != nullptr;
            searched = rest.size();
            if (!found) {
                if (atFileEnd)
                    return PieceResult::notInLayout;
                if (!readPiece())
                    return PieceResult::failed;
                continue;
            }
            awaitCardEnd = false;
        }
        if (c.open(Tag::karte) && parseKarteLayout(c, values) && c.close(Tag::karte)) {
            onCard(values);
            pos += static_cast<std::size_t>(c.position() - rest.data());
            continue;
        }
        if (atFileEnd ||
            ::memmem(rest.data(), rest.size(), kCardEnd.data(), kCardEnd.size()) != nullptr)
            return PieceResult::notInLayout;
        awaitCardEnd = true;
        searched = rest.size();
        if (!readPiece())
            return PieceResult::failed;
    }
    while (!atFileEnd)
        if (!readPiece())
            return PieceResult::failed;
    LayoutCursor c(std::string_view(buffer.get() + pos, length - pos), /*withLineEnds=*/true);
    return readWrittenTail(c, out) ? PieceResult::read : PieceResult::notInLayout;
}

template <class OnCard>
PieceResult readWrittenLayoutInPieces(FilePieces& file, FileContents& out, OnCard&& onCard) {
    return readWrittenLayoutInPieces([&file](char* to, std::size_t n) { return file.read(to, n); },
                                     file.sizeHint(), PartEnd::tail, out,
                                     std::forward<OnCard>(onCard));
}

// Files from this size on are read in two parts at once.
std::atomic<std::size_t> g_twoPartMinimum{4u << 20};

// Where the second part of a file starts: a card's opening tag at the start of
// a line, at or behind the middle of the file; 0 when none is found near it.
// In text in the written layout no value holds a tag of the format, so every
// such tag opens a card there; in other text one of the parts fails to read.
std::size_t secondPartStart(const FilePieces& file) {
    constexpr std::string_view kCardStart = "\n<karte>";
    constexpr std::size_t kSearchLimit = 4u << 20;
    const std::size_t middle = file.sizeHint() / 2;
    const std::size_t kWindow = std::clamp<std::size_t>(middle + 16, 64, 64 * 1024);
    auto window = std::make_unique_for_overwrite<char[]>(kWindow);
    for (std::size_t at = middle; at < middle + kSearchLimit;) {
        const long n = file.readAt(window.get(), kWindow, at);
        if (n <= 0)
            return 0;
        const std::string_view text(window.get(), static_cast<std::size_t>(n));
        const std::size_t hit = text.find(kCardStart);
        if (hit != std::string_view::npos)
            return at + hit + 1;
        if (text.size() < kCardStart.size())
            return 0;
        at += text.size() - (kCardStart.size() - 1);
    }
    return 0;
}

// Reads the cards of a file in the written layout in two parts at once, the
// second on a thread of its own; the cards then stand in file order in
// contents, as one reader front to back would have found them. notInLayout
// when the file cannot be split or either part is not in the layout: the
// reader front to back then decides (such files are rare and read twice).
PieceResult readWrittenLayoutInTwoParts(const FilePieces& file, std::string_view prefix,
                                        std::size_t expectedCards, FileContents& contents) {
    const std::size_t split = secondPartStart(file);
    if (split == 0)
        return PieceResult::notInLayout;

    FileContents second;
    second.cards.reserve(expectedCards / 2 + 1);
    PieceResult secondResult = PieceResult::failed;
    std::exception_ptr secondError;
    auto readSecond = [&] {
        try {
            std::size_t offset = split;
            auto readMore = [&](char* to, std::size_t n) {
                const long got = file.readAt(to, n, offset);
                if (got > 0)
                    offset += static_cast<std::size_t>(got);
                return got;
            };
            secondResult = readWrittenLayoutInPieces(
                readMore, file.sizeHint() > split ? file.sizeHint() - split : 0, PartEnd::tail,
                second,
                [&](const LayoutValues& values) { second.cards.pushLayout(values, prefix); });
        } catch (...) {
            secondError = std::current_exception();
        }
    };
    // Without a second thread the file is read front to back.
    std::thread secondReader;
    try {
        secondReader = std::thread(readSecond);
    } catch (const std::system_error&) {
        return PieceResult::notInLayout;
    }

    PieceResult firstResult = PieceResult::failed;
    std::exception_ptr firstError;
    try {
        std::size_t offset = 0;
        auto readMore = [&](char* to, std::size_t n) -> long {
            const long got = file.readAt(to, std::min(n, split - offset), offset);
            if (got > 0)
                offset += static_cast<std::size_t>(got);
            return got;
        };
        firstResult = readWrittenLayoutInPieces(
            readMore, split, PartEnd::cardsOnly, contents,
            [&](const LayoutValues& values) { contents.cards.pushLayout(values, prefix); });
    } catch (...) {
        firstError = std::current_exception();
    }
    secondReader.join();
    if (firstError)
        std::rethrow_exception(firstError);
    if (secondError)
        std::rethrow_exception(secondError);
    if (firstResult == PieceResult::failed || secondResult == PieceResult::failed)
        return PieceResult::failed;
    if (firstResult != PieceResult::read || secondResult != PieceResult::read)
        return PieceResult::notInLayout;
    contents.cards.append(std::move(second.cards));
    contents.types = std::move(second.types);
    contents.maxNumber = second.maxNumber;
    contents.karteiZufall = second.karteiZufall;
    return PieceResult::read;
}

} // namespace

void Kartei::takeContents(FileContents& contents) {
    if (contents.maxNumber)
        maxNumber_ = *contents.maxNumber;
    karteiZufall_ = contents.karteiZufall;
    const std::size_t first = store_.size();
    store_.append(std::move(contents.cards));
    numberFrom(first);
    for (Kartentyp& type : contents.types)
        typen_.push_back(std::move(type));
    cardListChanged();
}

void Kartei::loadFromBytes(std::string_view bytes, std::string_view prefix) {
    FileContents contents;
    if (readWrittenLayout(bytes, prefix, contents)) {
        takeContents(contents);
        return;
    }
    loadAnyText(bytes, prefix);
}

void Kartei::loadAnyText(std::string_view bytes, std::string_view prefix) {
    std::string joined(bytes);
    joinLines(joined);
    const std::string_view s = joined;
    TagScan scan(s, {Tag::maxNumber, Tag::karteiZufall},
                 {Tag::karte, Tag::kartentyp, Tag::zuordnung});

    if (auto n = extractNumber(scan.value(Tag::maxNumber)))
        maxNumber_ = *n;
    karteiZufall_ = parseInt(scan.value(Tag::karteiZufall)) != 0;

    const std::size_t firstCard = store_.size();
    const auto& cardTexts = scan.list(Tag::karte);
    store_.reserve(store_.size() + cardTexts.size());
    for (std::string_view text : cardTexts) {
        Karte card;
        card.fromTagText(text, prefix);
        store_.push_back(card);
    }
    numberFrom(firstCard);

    const std::size_t firstType = typen_.size();
    for (std::string_view text : scan.list(Tag::kartentyp))
        typen_.emplace_back().fromTagText(text);

    const std::size_t fileCards = store_.size() - firstCard;
    const std::size_t fileTypes = typen_.size() - firstType;
    for (std::string_view text : scan.list(Tag::zuordnung)) {
        Zuordnung z;
        const bool complete = z.fromTagText(text);
        zuordnungen_.push_back(z);
        if (complete && z.kartennr >= 0 && static_cast<std::size_t>(z.kartennr) < fileCards &&
            z.typnr >= 0 && static_cast<std::size_t>(z.typnr) < fileTypes)
            store_.setTyp(firstCard + static_cast<std::size_t>(z.kartennr),
                          firstType + static_cast<std::size_t>(z.typnr));
    }
    cardListChanged();
}

void Kartei::setTwoPartMinimum(std::size_t bytes) {
    g_twoPartMinimum = bytes;
}

bool Kartei::load(const std::string& path, std::string_view prefix, std::string* error) {
    FilePieces file;
    if (!file.open(path, error))
        return false;
    // A written card is at least 900 bytes: room for every card, touched only
    // as far as it is used.
    const std::size_t cardsAtMost = std::min<std::size_t>(file.sizeHint() / 900 + 1, 1u << 24);
    // A reader of the written layout decides (read or failed) or leaves the
    // file to the next one.
    auto tryReader = [&](auto read) -> std::optional<bool> {
        FileContents contents;
        contents.cards.reserve(cardsAtMost);
        switch (read(contents)) {
        case PieceResult::read:
            takeContents(contents);
            return true;
        case PieceResult::failed:
            return false;
        case PieceResult::notInLayout:
            break;
        }
        return std::nullopt;
    };
    if (file.sizeHint() >= g_twoPartMinimum && std::thread::hardware_concurrency() > 1) {
        if (const auto done = tryReader([&](FileContents& contents) {
                return readWrittenLayoutInTwoParts(file, prefix, cardsAtMost, contents);
            }))
            return *done;
    }
    if (const auto done = tryReader([&](FileContents& contents) {
            return readWrittenLayoutInPieces(file, contents, [&](const LayoutValues& values) {
                contents.cards.pushLayout(values, prefix);
            });
        }))
        return *done;
    // Not as the writer makes it: read it whole with the general reader.
    std::string bytes;
    if (!readMediaFile(path, FileKind::CardFile, bytes, error))
        return false;
    loadAnyText(bytes, prefix);
    return true;
}

std::optional<DueCounts> Kartei::dueCountsOfFile(const std::string& path) {
    FilePieces file;
    if (!file.open(path))
        return std::nullopt;
    // Only the answers of each card are read; a reused card holds them.
    const Millis t = now();
    std::vector<Abfrage> answers;
    DueCounts counts;
    FileContents rest;
    auto count = [&](const LayoutValues& values) {
        answers.clear();
        for (const auto& [zeit, gewusst] : values.abfrageValues)
            answers.emplace_back().fromValues(zeit, gewusst);
        const bool isNew = answers.empty();
        countDue(CardDue{isNew, false, isNew ? 0 : dueTimeOf(answers, t), 0}, t, counts);
    };
    switch (readWrittenLayoutInPieces(file, rest, count)) {
    case PieceResult::read:
        return counts;
    case PieceResult::failed:
        return std::nullopt;
    case PieceResult::notInLayout:
        break;
    }
    Kartei whole;
    if (!whole.load(path))
        return std::nullopt;
    return whole.dueCounts();
}

namespace {

// Makes the file's bytes piece by piece in one buffer: flush gets each piece of
// about FilePieces::kPieceSize and the last one; false when it does.
template <class Flush> bool writeBytes(const Kartei& kartei, Flush&& flush) {
    const CardStore& cards = kartei.store();
    TextBuffer text;
    CardStore::FileTextCache cache;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        cards.writeFileText(i, text, cache);
        if (text.size() >= FilePieces::kPieceSize) {
            if (!flush(text.view()))
                return false;
            text.clear();
        }
    }
    // The file has CR LF line ends, also inside values that hold a line break.
    std::string tail;
    for (const auto& type : kartei.cardTypes())
        type.appendTagText(tail, "\r\n");
    tail += "<maxNumber>\r\n";
    tail += intToText(kartei.maxNumber());
    tail += "</maxNumber><karteiZufall>";
    tail += kartei.randomOrder() ? '1' : '0';
    tail += "</karteiZufall>\r\n";
    text.append(tail);
    return flush(text.view());
}

} // namespace

std::string Kartei::toBytes() const {
    std::size_t estimate = 64;
    for (std::size_t i = 0; i < store_.size(); ++i)
        estimate += 1100 + store_.answers(i).size() * 64;
    std::string text;
    text.reserve(estimate);
    writeBytes(*this, [&text](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

namespace {

// Temporary files that killed saves left in the media folders of the card file
// at path: cleaned once per save of the card file, not for every media file.
void removeMediaLeftovers(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    for (std::string_view media : kMediaFolders)
        removeWriteLeftovers(folder, media);
}

} // namespace

bool Kartei::save(const std::string& path, SaveOptions options, WriteError* error) const {
    // The bytes go out in pieces of about 256 KiB through one buffer, used again
    // for every piece: no memory grows with the file.
    const bool saved = writeFileAtomically(
        path, [this](const AtomicSink& sink) { return writeBytes(*this, sink); },
        AtomicWriteOptions{.sync = options.sync, .removeLeftovers = true}, error);
    if (saved)
        removeMediaLeftovers(path);
    return saved;
}

} // namespace vokabrix
