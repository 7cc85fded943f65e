/*
 * Judges whether a file holds what its medium needs and returns a German sentence for the first
 * fault found, or an empty string. mediaFault opens the file through MediaFile, has openFault
 * explain a refusal and otherwise passes the open file to the check for its medium. Pictures are
 * judged by their headers and ends without decoding them, metafiles are read whole, texts go
 * through in pieces and sounds are followed as a chain of MP3 frames.
 */
#include "check/MediaContent.h"

#include "audio/ByteSource.h"
#include "audio/Mp3Stream.h"
#include "common/Cp1252.h"
#include "common/MediaFile.h"
#include "common/PictureHeader.h"
#include "editing/metafile/EmfHeader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace vokabrix::check {
namespace {

// Serves as the buffer size for texts and as the wider window in which endsWhole looks for an end
// mark.
constexpr std::size_t kPiece = 64 * 1024;

std::string readAt(const MediaFile& file, std::uint64_t offset, std::size_t n) {
    // Keeps the unsigned subtraction below from wrapping. The result can be shorter than n, or
    // empty, at the end of the file or after a short read, so callers must check its length or
    // compare it whole.
    if (offset >= file.size())
        return {};
    std::string out(std::size_t(std::min<std::uint64_t>(n, file.size() - offset)), '\0');
    out.resize(file.readAt(offset, out.data(), out.size()));
    return out;
}

// The gate refused the file: what it is, said short.
std::string openFault(const std::string& path, const std::string& gateError) {
    struct stat st {};
    // ENOTDIR means that a part of the path is not a folder, so the file is as absent as with
    // ENOENT. Other errors keep the message of the gate.
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "Die Datei fehlt." : gateError;
    if (S_ISDIR(st.st_mode))
        return "Das ist ein Ordner, keine Datei.";
    if (S_ISFIFO(st.st_mode))
        return "Das ist eine Pipe (FIFO), keine Datei; sie wird nicht gelesen.";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return "Das ist ein Gerät, keine Datei; es wird nicht gelesen.";
    if (S_ISSOCK(st.st_mode))
        return "Das ist ein Socket, keine Datei.";
    if (!S_ISREG(st.st_mode))
        return "Das ist keine gewöhnliche Datei.";
    // Asked only once the file is known to be a regular one, so that a folder or device is named
    // as such first.
    if (::access(path.c_str(), R_OK) != 0)
        return "Die Datei darf nicht gelesen werden (keine Leserechte).";
    return gateError;
}

FileKind kindOf(Medium medium) {
    switch (medium) {
    case Medium::Picture:
        return FileKind::Picture;
    case Medium::Metafile:
        return FileKind::Metafile;
    case Medium::Text:
        return FileKind::Text;
    case Medium::Sound:
        break;
    }
    return FileKind::Sound;
}

using Picture = std::optional<PictureFormat>;

const char* formatName(PictureFormat picture) {
    switch (picture) {
    case PictureFormat::Png:
        return "PNG";
    case PictureFormat::Jpeg:
        return "JPEG";
    case PictureFormat::Gif:
        return "GIF";
    case PictureFormat::Bmp:
        return "BMP";
    case PictureFormat::Xpm:
        return "XPM";
    }
    return "";
}

// The format of the program's picture readers (common/PictureHeader.h) that
// the first bytes show.
Picture formatOf(std::string_view head) {
    if (head.starts_with("\x89PNG\r\n\x1a\n"))
        return PictureFormat::Png;
    if (head.starts_with("\xFF\xD8\xFF"))
        return PictureFormat::Jpeg;
    if (head.starts_with("GIF87a") || head.starts_with("GIF89a"))
        return PictureFormat::Gif;
    // Two letters are weak evidence: a text starting with "BM" gets this far too. pictureFault
    // therefore also wants a readable header and a matching size.
    if (head.starts_with("BM"))
        return PictureFormat::Bmp;
    if (head.starts_with("/* XPM */"))
        return PictureFormat::Xpm;
    return std::nullopt;
}

// The format a file name promises, if any.
Picture formatNamed(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A dot in a folder name is no extension: in "a.b/bild" the dot at 1 lies before the slash at
    // 3.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::nullopt;
    std::string ext = path.substr(dot + 1);
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // bytes above 0x7F can be as plain char.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == "png")
        return PictureFormat::Png;
    if (ext == "jpg" || ext == "jpeg" || ext == "jpe")
        return PictureFormat::Jpeg;
    if (ext == "gif")
        return PictureFormat::Gif;
    if (ext == "bmp")
        return PictureFormat::Bmp;
    if (ext == "xpm")
        return PictureFormat::Xpm;
    return std::nullopt;
}

// Needs at least two bytes; jpegScanStart makes sure of them by checking the marker's size first.
unsigned bigEndian16(std::string_view b) {
    return (unsigned(static_cast<unsigned char>(b[0])) << 8) | static_cast<unsigned char>(b[1]);
}

// The end of the file holds bytes that only a whole picture ends with.
// Most pictures end right with it; others carry some bytes behind it.
bool endsWhole(const MediaFile& file, std::uint64_t from, std::string_view mark) {
    for (const std::uint64_t span : {std::uint64_t(16), std::uint64_t(kPiece)}) {
        // With from = 8 and a file of 100000 bytes, the search starts at 99984 and, if that fails,
        // at 34464. The lower bound from keeps a mark in the header from counting as the end.
        const std::uint64_t start = std::max(from, file.size() > span ? file.size() - span : 0);
        if (readAt(file, start, std::size_t(file.size() - start)).find(mark) != std::string::npos)
            return true;
    }
    return false;
}

// Where the compressed data of a JPEG starts (behind its first start-of-scan
// segment); 0 when the segments before it do not hold together.
std::uint64_t jpegScanStart(const MediaFile& file) {
    // Skips the two bytes of the start marker. The loop reads four bytes a turn, marker and
    // length, and its cap limits the work on a file made of endless tiny segments or fill bytes.
    std::uint64_t at = 2;
    for (int segments = 0; segments < 4096 && at + 4 <= file.size(); ++segments) {
        const std::string marker = readAt(file, at, 4);
        if (marker.size() < 4 || marker[0] != '\xFF')
            return 0;
        const auto code = static_cast<unsigned char>(marker[1]);
        // Moves on by one byte only, as the second 0xFF may itself begin the marker: FF FF C0 at 2
        // is read as FF C0 at 3.
        if (code == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (code == 0xD8 || code == 0xD9) // a second start, or the end before any scan
            return 0;
        // These markers stand alone without a length field, so the two bytes behind them must not
        // be read as one.
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
            at += 2;
            continue;
        }
        const unsigned length = bigEndian16(std::string_view(marker).substr(2));
        if (length < 2)
            return 0;
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // ends at 2 + 2 + 16 = 20, where the next marker must be.
        at += 2 + length;
        if (code == 0xDA)
            return at <= file.size() ? at : 0;
    }
    return 0;
}

std::string pictureFault(const std::string& path, const MediaFile& file) {
    // Enough for the size in the header of nearly every picture (a JPEG with
    // a large preview image first says it later: no size, no finding).
    const std::string head = readAt(file, 0, 4096);
    const Picture format = formatOf(head);
    if (!format)
        return "Die Datei ist kein Bild (weder PNG noch JPEG noch GIF noch BMP noch XPM).";
    const Picture named = formatNamed(path);
    // A name without a known extension promises nothing and is never at odds with the content.
    if (named && named != format)
        return std::string("Die Datei ist nach ihrem Namen ein ") + formatName(*named) +
               "-Bild, enthält aber ein " + formatName(*format) + "-Bild.";
    // Above the limits the card view does not show it: said with its size.
    const std::optional<PictureHeader> header = readPictureHeader(head);
    if (header && !withinPictureLimits(*header)) {
        // checkPicture is called for its message alone, which becomes the fault.
        std::string error;
        checkPicture(head, path, &error);
        return error;
    }
    bool whole = false;
    switch (*format) {
    case PictureFormat::Png:
        // IHDR must be the first chunk: its name follows the 8 bytes of signature and 4 bytes of
        // length, hence offset 12. The end mark includes the checksum of IEND, which is constant
        // because that chunk carries no data.
        whole = readAt(file, 12, 4) == "IHDR" &&
                endsWhole(file, 8, std::string_view("IEND\xAE\x42\x60\x82", 8));
        break;
    case PictureFormat::Jpeg: {
        const std::uint64_t scan = jpegScanStart(file);
        // Searching only behind the scan header keeps the end marker of a preview image embedded
        // in an earlier segment from passing for the end of the picture.
        whole = scan > 0 && endsWhole(file, scan, "\xFF\xD9");
        break;
    }
    case PictureFormat::Gif:
        // Signature and screen descriptor take 13 bytes, so there must be more than that. The
        // trailer has to be the very last byte; extra bytes behind it are not accepted as they are
        // for PNG and JPEG.
        whole = file.size() > 13 && readAt(file, file.size() - 1, 1) == "\x3B";
        break;
    case PictureFormat::Bmp: {
        // The file header names the file's size.
        const std::string size = readAt(file, 2, 4);
        std::uint64_t named = 0;
        // The size is stored with its lowest byte first, so the loop runs from the last byte back:
        // 36 10 00 00 gives 0x1036, or 4150.
        for (std::size_t i = size.size(); i-- > 0;)
            named = (named << 8) | static_cast<unsigned char>(size[i]);
        // The file may be longer than its header says, but not shorter. Unlike PNG and JPEG, a BMP
        // without a readable header counts as damaged.
        whole = header && size.size() == 4 && file.size() >= named;
        break;
    }
    case PictureFormat::Xpm:
        // No end is looked for here; a header readable within the first 4096 bytes is enough.
        whole = header.has_value();
        break;
    }
    if (!whole)
        return std::string("Das ") + formatName(*format) +
               "-Bild ist unvollständig oder beschädigt.";
    return {};
}

std::string metafileFault(MediaFile& file) {
    std::string bytes;
    if (!file.readAll(bytes))
        return file.error();
    metafile::EmfError error = metafile::EmfError::None;
    if (metafile::readEmfHeader(bytes, &error))
        return {};
    switch (error) {
    case metafile::EmfError::TooShort:
    case metafile::EmfError::NotEmf:
        return "Die Datei ist keine Metafile-Zeichnung (EMF).";
    case metafile::EmfError::EmptySize:
        return "Die Metafile-Zeichnung hat keine Größe.";
    case metafile::EmfError::TooLarge:
        return "Die Metafile-Zeichnung ist größer, als Vokabrix sie zeigt.";
    // Every remaining error shares the sentence about damaged records below.
    default:
        break;
    }
    return "Die Metafile-Zeichnung ist beschädigt (ihre Datensätze passen nicht in die Datei).";
}

// Read piece by piece: a sequence of UTF-8 cut by a piece's end is carried
// over to the next piece.
std::string textFault(const MediaFile& file) {
    const std::string head = readAt(file, 0, 2);
    // Must come before the search for null bytes, since UTF-16 stores plain Latin letters with a
    // zero byte each.
    if (head == "\xFF\xFE" || head == "\xFE\xFF")
        return {}; // UTF-16, read as such
    bool utf8 = true;
    // Both encodings are followed in one pass, and the text is faulted only if neither fits.
    // Windows-1252 assigns no character to the five bytes searched for below.
    bool undefinedInCp1252 = false;
    std::string carry;
    std::string piece(kPiece, '\0');
    for (std::uint64_t at = 0; at < file.size();) {
        const std::size_t got = file.readAt(at, piece.data(), piece.size());
        if (got == 0)
            return "Die Datei kann nicht gelesen werden.";
        at += got;
        const std::string_view bytes(piece.data(), got);
        // Needs its own test because a null byte is valid UTF-8 and would otherwise pass.
        if (bytes.find('\0') != std::string_view::npos)
            return "Die Datei enthält Nullbytes und ist keine Textdatei.";
        if (bytes.find_first_of("\x81\x8D\x8F\x90\x9D") != std::string_view::npos)
            undefinedInCp1252 = true;
        // Once UTF-8 is ruled out, the remaining pieces are still searched for null bytes and
        // undefined bytes.
        if (!utf8)
            continue;
        std::string text = carry;
        text += bytes;
        // Up to three bytes of a sequence that the next piece completes.
        std::size_t keep = 0;
        // At the end of the file nothing is held back, so a sequence cut off there makes the text
        // invalid as UTF-8.
        if (at < file.size()) {
            for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
                const auto c = static_cast<unsigned char>(text[text.size() - back]);
                // A lead byte starts with the bits 11, a continuation byte with 10. If a piece
                // ends in E2 82, the first two bytes of a euro sign, the walk passes 82, stops at
                // E2 and keeps 2 bytes until AC arrives. A complete sequence at the end is carried
                // over too and simply checked with the next piece.
                if ((c & 0xC0) == 0xC0) {
                    keep = back;
                    break;
                }
                if ((c & 0xC0) != 0x80)
                    break;
            }
        }
        utf8 = isValidUtf8(std::string_view(text).substr(0, text.size() - keep));
        carry = text.substr(text.size() - keep);
    }
    // An "ü" stored as the single byte FC breaks UTF-8 but is defined in Windows-1252, so such a
    // text has no fault.
    if (!utf8 && undefinedInCp1252)
        return "Der Text ist weder UTF-8 noch Windows-1252.";
    return {};
}

std::string soundFault(const MediaFile& file) {
    audio::MediaFileSource source(file);
    // Tells a file without any valid frame from one whose chain breaks later; only the latter is
    // reported with a byte position.
    const audio::FrameChain chain = audio::checkFrameChain(source);
    switch (chain.result) {
    case audio::FrameChain::Result::Whole:
        return {};
    case audio::FrameChain::Result::NoFrames:
        return "Die Datei ist keine MP3-Datei (kein gültiger MP3-Rahmen).";
    case audio::FrameChain::Result::Broken:
        break;
    }
    return "Die MP3-Rahmen folgen nicht lückenlos aufeinander (Bruch bei Byte " +
           std::to_string(chain.brokenAt) + ").";
}

} // namespace

std::string mediaFault(const std::string& path, Medium medium) {
    MediaFile file = MediaFile::open(path, kindOf(medium));
    if (!file)
        return openFault(path, file.error());
    // An empty text is valid, while the other media need content. Leaving here also means that the
    // checks below get a file of at least one byte.
    if (file.size() == 0)
        return medium == Medium::Text ? std::string() : std::string("Die Datei ist leer.");
    switch (medium) {
    case Medium::Picture:
        return pictureFault(path, file);
    case Medium::Metafile:
        return metafileFault(file);
    case Medium::Text:
        return textFault(file);
    case Medium::Sound:
        break;
    }
    return soundFault(file);
}

} // namespace vokabrix::check
