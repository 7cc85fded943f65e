// Saving over an existing file: permissions, owner, hard links, read-only files.

#include "common/AtomicFile.h"
#include "model/Kartei.h"

#include "TempFolder.h"
#include "support/CardBuilder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vokabrix::test {
namespace {

namespace fs = std::filesystem;

struct stat statOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }

private:
    mode_t old_;
};

TEST(AtomicFile, RefusesToReplaceAReadOnlyFile) {
    TempFolder dir;
    const std::string path = dir.write("k.lrn", "alt");
    ::chmod(path.c_str(), 0444);
    WriteError error = WriteError::None;
    EXPECT_FALSE(writeFileAtomically(path, "neu", {}, &error));
    EXPECT_EQ(error, WriteError::ReadOnly);
    EXPECT_EQ(slurp(path), "alt");
    EXPECT_EQ(writeErrorMessage(error, "k.lrn"), "Die Datei \"k.lrn\" ist schreibgeschützt.");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "no temporary file is left";

    // The card file layer passes the reason on.
    Kartei k;
    k.addCard(CardBuilder().name("1"));
    error = WriteError::None;
    EXPECT_FALSE(k.save(path, {}, &error));
    EXPECT_EQ(error, WriteError::ReadOnly);
    EXPECT_EQ(slurp(path), "alt");
}

TEST(AtomicFile, KeepsTheModeOfTheOldFileAndTakesTheUmaskForANewOne) {
    TempFolder dir;
    ScopedUmask mask(027);
    const std::string path = dir.write("k.lrn", "alt");
    for (mode_t mode : {0600, 0640, 0664, 0755}) {
        ::chmod(path.c_str(), mode);
        WriteError error = WriteError::Failed;
        ASSERT_TRUE(writeFileAtomically(path, "neu", {}, &error));
        EXPECT_EQ(error, WriteError::None);
        EXPECT_EQ(statOf(path).st_mode & 07777, mode);
    }
    const std::string fresh = dir.file("neu.lrn");
    ASSERT_TRUE(writeFileAtomically(fresh, "neu"));
    EXPECT_EQ(statOf(fresh).st_mode & 07777, 0640u);
    ScopedUmask open(002);
    ASSERT_TRUE(writeFileAtomically(dir.file("offen.lrn"), "neu"));
    EXPECT_EQ(statOf(dir.file("offen.lrn")).st_mode & 07777, 0664u);
}

TEST(AtomicFile, KeepsOwnerAndGroupWherePossible) {
    TempFolder dir;
    const std::string path = dir.write("k.lrn", "alt");
    // Only root may give a file away; others keep their own owner and group.
    const uid_t uid = ::geteuid() == 0 ? 4321 : ::geteuid();
    const gid_t gid = ::geteuid() == 0 ? 4322 : ::getegid();
    ASSERT_EQ(::chown(path.c_str(), uid, gid), 0);
    ASSERT_TRUE(writeFileAtomically(path, "neu"));
    EXPECT_EQ(statOf(path).st_uid, uid);
    EXPECT_EQ(statOf(path).st_gid, gid);
    EXPECT_EQ(slurp(path), "neu");
}

TEST(AtomicFile, WritesThroughHardLinksAndSymbolicLinks) {
    TempFolder dir;
    const std::string path = dir.write("k.lrn", std::string(10000, 'a'));
    fs::create_hard_link(path, dir.file("zweitname.lrn"));
    fs::create_symlink(path, dir.file("verweis.lrn"));
    const ino_t inode = statOf(path).st_ino;

    ASSERT_TRUE(writeFileAtomically(path, "kürzer"));
    EXPECT_EQ(slurp(dir.file("zweitname.lrn")), "kürzer");
    EXPECT_EQ(statOf(path).st_ino, inode);
    EXPECT_EQ(statOf(path).st_nlink, 2u);

    ASSERT_TRUE(writeFileAtomically(dir.file("verweis.lrn"), "über den Verweis"));
    EXPECT_TRUE(fs::is_symlink(dir.file("verweis.lrn")));
    EXPECT_EQ(slurp(dir.file("zweitname.lrn")), "über den Verweis");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3)
        << "no temporary file is left";
}

TEST(AtomicFile, ReplacesNothingButARegularFile) {
    TempFolder dir;
    fs::create_directory(dir.file("ordner"));
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    for (const std::string& path : {dir.file("ordner"), dir.file("fifo")}) {
        WriteError error = WriteError::None;
        EXPECT_FALSE(writeFileAtomically(path, "x", {}, &error));
        EXPECT_EQ(error, WriteError::NotAFile);
    }
    std::string bytes;
    EXPECT_FALSE(readWholeFile(dir.file("fifo"), bytes)) << "returns at once";
    EXPECT_FALSE(readWholeFile("/dev/zero", bytes));
}

} // namespace
} // namespace vokabrix::test
