// The file gate: only regular files within their size limit are read, and
// nothing outside hangs or floods the reader.

#include "common/MediaFile.h"
#include "model/Kartei.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace vokabrix::test {
namespace {

namespace fs = std::filesystem;

TEST(MediaFile, ReadsRegularFilesAndRefusesEverythingElseWithAGermanMessage) {
    TempFolder dir;
    const std::string plain = dir.write("a.txt", "Hallo");
    // Nothing ever writes to this pipe, so a plain blocking open for reading would wait forever.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    fs::create_directory(dir.file("ordner"));
    fs::create_symlink(plain, dir.file("link.txt"));
    fs::create_symlink(dir.file("fifo"), dir.file("link-fifo"));
    fs::create_symlink("/dev/zero", dir.file("null.wav"));
    const std::string readOnly = dir.write("ro.txt", "nur lesen");
    ::chmod(readOnly.c_str(), 0444);

    struct Case {
        std::string path;
        bool ok;
        std::string said; // part of the message
    };
    // "a.txt/unter" lies below a regular file, which the system reports as ENOTDIR rather than
    // ENOENT; both are expected to read as a file that does not exist. The links are judged by
    // their targets.
    const Case cases[] = {
        {plain, true, ""},
        {dir.file("link.txt"), true, ""},
        {readOnly, true, ""},
        {dir.file("fifo"), false, "ist eine Pipe"},
        {dir.file("link-fifo"), false, "ist eine Pipe"},
        {"/dev/zero", false, "ist ein Gerät"},
        {dir.file("null.wav"), false, "ist ein Gerät"},
        {dir.file("ordner"), false, "ist ein Ordner"},
        {dir.file("fehlt.txt"), false, "gibt es nicht"},
        {dir.file("a.txt/unter"), false, "gibt es nicht"},
        {"", false, "Leerer Dateiname"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The marker text shows whether a refused read touched the caller's buffer.
        std::string bytes = "unberührt", error;
        EXPECT_EQ(readMediaFile(c.path, FileKind::Text, bytes, &error), c.ok);
        if (c.ok) {
            EXPECT_EQ(bytes, slurp(c.path));
            EXPECT_TRUE(error.empty());
        } else {
            EXPECT_EQ(bytes, "unberührt");
            EXPECT_NE(error.find(c.said), std::string::npos) << error;
            // For the empty path this holds trivially, since an empty string is found in any
            // message.
            EXPECT_NE(error.find(c.path), std::string::npos) << error;
        }
    }
}

TEST(MediaFile, EachKindHasASizeLimit) {
    TempFolder dir;
    const std::string big = dir.file("gross.txt");
    const std::uint64_t limit = sizeLimit(FileKind::Text);
    // Sparse files: no disk space is used.
    ASSERT_EQ(::truncate(dir.write("gross.txt", "").c_str(), off_t(limit + 1)), 0);
    // The limit itself is still allowed: a file of exactly limit bytes is read and one byte more
    // is refused.
    ASSERT_EQ(::truncate(dir.write("genau.txt", "").c_str(), off_t(limit)), 0);
    std::string bytes, error;
    EXPECT_FALSE(readMediaFile(big, FileKind::Text, bytes, &error));
    EXPECT_NE(error.find("ist zu groß (höchstens 64 MB)"), std::string::npos) << error;
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(readMediaFile(dir.file("genau.txt"), FileKind::Text, bytes, &error));
    EXPECT_EQ(bytes.size(), limit);
    // A larger kind takes the same file.
    EXPECT_TRUE(MediaFile::open(big, FileKind::Sound));
    EXPECT_GE(sizeLimit(FileKind::CardFile), sizeLimit(FileKind::Text));
    // 64 << 20 is 67,108,864 bytes.
    EXPECT_EQ(sizeLimit(FileKind::Metafile), 64u << 20);
}

TEST(MediaFile, StreamingReadersGetABlockingDescriptorAndTheSize) {
    TempFolder dir;
    const std::string path = dir.write("klang.mp3", std::string(5000, 'x'));
    MediaFile file = MediaFile::open(path, FileKind::Sound);
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(file.size(), 5000u);
    // The open must not block on a pipe, but a reader that streams from the descriptor expects
    // read to wait for data and not to fail with EAGAIN.
    EXPECT_EQ(::fcntl(file.fd(), F_GETFL) & O_NONBLOCK, 0);
    // After release the object no longer counts as open and the caller owns the descriptor, hence
    // the close at the end. The read in between shows that release did not close it.
    const int fd = file.release();
    EXPECT_FALSE(file);
    char c = 0;
    EXPECT_EQ(::read(fd, &c, 1), 1);
    ::close(fd);
}

TEST(MediaFile, CardFilesFromAFifoOrDeviceAreRefusedWithoutHanging) {
    TempFolder dir;
    ASSERT_EQ(::mkfifo(dir.file("k.lrn").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.file("z.lrn"));
    // /dev/zero never reports an end, so a loader that read until the end of the file would not
    // return. It is tried both directly and through a link with a card file's name.
    for (const std::string& path :
         {dir.file("k.lrn"), dir.file("z.lrn"), std::string("/dev/zero")}) {
        Kartei k;
        std::string error;
        EXPECT_FALSE(k.load(path, {}, &error)) << path;
        EXPECT_FALSE(error.empty());
        // A refused load leaves no cards behind.
        EXPECT_TRUE(k.empty());
    }
}

TEST(MediaFile, AMessageNamesTheStartOfAVeryLongPath) {
    // A card file may name a path of megabytes; the message stays readable.
    const std::string path = "/nirgends/" + std::string(100'000, 'a') + "\xC3\xA4.png";
    std::string bytes, error;
    EXPECT_FALSE(readMediaFile(path, FileKind::Picture, bytes, &error));
    // The path has more than 100,000 bytes, so the bound holds only if the message shortens it.
    EXPECT_LT(error.size(), 1100u);
    EXPECT_NE(error.find("\"/nirgends/aaa"), std::string::npos) << error.substr(0, 40);
    // The ellipsis stands inside the closing quote and marks the path as cut; a short path is
    // quoted whole, as the last check shows.
    EXPECT_NE(error.find("…\""), std::string::npos);
    EXPECT_EQ(quotedPath("/kurz/ä.png"), "\"/kurz/ä.png\"");
}

} // namespace
} // namespace vokabrix::test
