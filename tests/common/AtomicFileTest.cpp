// Saving over an existing file: permissions, owner, hard links, read-only files.

#include "common/AtomicFile.h"
#include "model/Kartei.h"

#include "TempFolder.h"
#include "support/CardBuilder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vokabrix::test {
namespace {

namespace fs = std::filesystem;

struct stat statOf(const std::string& path) {
    // stat follows symbolic links, so this describes the file a link names and not the link
    // itself.
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

// Sets the umask for one scope and puts the old one back. The umask belongs to the whole process,
// so without this a test would change the files made by later ones.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }

private:
    mode_t old_;
};

// Replacing a file by renaming needs write permission on the folder, not on the file, so mode 0444
// alone would not stop it. The refusal has to be a check of its own, with a reason the user can be
// told.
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
    // Under the umask 027 a newly made file could not get 0664 or 0755, so these modes show that
    // the old file's mode is set explicitly.
    for (mode_t mode : {0600, 0640, 0664, 0755}) {
        ::chmod(path.c_str(), mode);
        // Starts as a failure so that the check below proves a successful write sets it to None.
        WriteError error = WriteError::Failed;
        ASSERT_TRUE(writeFileAtomically(path, "neu", {}, &error));
        EXPECT_EQ(error, WriteError::None);
        EXPECT_EQ(statOf(path).st_mode & 07777, mode);
    }
    const std::string fresh = dir.file("neu.lrn");
    ASSERT_TRUE(writeFileAtomically(fresh, "neu"));
    // A new file gets 0666 without the bits of the umask: 0640 under 027, and 0664 under the 002
    // set next.
    EXPECT_EQ(statOf(fresh).st_mode & 07777, 0640u);
    // The inner object is destroyed first and restores 027, then the outer one restores the mask
    // from before the test.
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
    // Giving a file its own owner and group is allowed to everyone, so this also succeeds without
    // root; the test then only shows that the ids do not change.
    ASSERT_EQ(::chown(path.c_str(), uid, gid), 0);
    ASSERT_TRUE(writeFileAtomically(path, "neu"));
    EXPECT_EQ(statOf(path).st_uid, uid);
    EXPECT_EQ(statOf(path).st_gid, gid);
    EXPECT_EQ(slurp(path), "neu");
}

TEST(AtomicFile, WritesThroughHardLinksButNeverFollowsASymbolicLink) {
    TempFolder dir;
    // The old content is much longer than the new one, so a write into the existing file that
    // forgot to cut it would leave a tail of "a".
    const std::string path = dir.write("k.lrn", std::string(10000, 'a'));
    fs::create_hard_link(path, dir.file("zweitname.lrn"));
    fs::create_symlink(path, dir.file("verweis.lrn"));
    const ino_t inode = statOf(path).st_ino;

    ASSERT_TRUE(writeFileAtomically(path, "kürzer"));
    EXPECT_EQ(slurp(dir.file("zweitname.lrn")), "kürzer");
    // The same inode and two links mean the file was rewritten in place. A renamed temporary file
    // would have a new inode, and the second name would still show the old bytes.
    EXPECT_EQ(statOf(path).st_ino, inode);
    EXPECT_EQ(statOf(path).st_nlink, 2u);

    // A link to a file, to a file elsewhere and to nothing: each stays a link
    // and what it names stays as it was.
    fs::create_directory(dir.file("draussen"));
    const std::string victim = dir.write("draussen/opfer.txt", "bleibt");
    fs::create_symlink("../draussen/opfer.txt", dir.file("nach-draussen.lrn"));
    fs::create_symlink(dir.file("draussen/neu.txt"), dir.file("ins-leere.lrn"));
    for (const char* link : {"verweis.lrn", "nach-draussen.lrn", "ins-leere.lrn"}) {
        WriteError error = WriteError::None;
        EXPECT_FALSE(writeFileAtomically(dir.file(link), "über den Verweis", {}, &error)) << link;
        EXPECT_EQ(error, WriteError::NotAFile) << link;
        EXPECT_TRUE(fs::is_symlink(dir.file(link))) << link;
    }
    EXPECT_EQ(slurp(path), "kürzer");
    EXPECT_EQ(slurp(victim), "bleibt");
    // Writing to the link that leads nowhere must not create the file it names.
    EXPECT_FALSE(fs::exists(dir.file("draussen/neu.txt")));
    // The six entries are k.lrn, its second name, the three symbolic links and the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 6)
        << "no temporary file is left";
}

TEST(AtomicFile, ReplacesNothingButARegularFile) {
    TempFolder dir;
    fs::create_directory(dir.file("ordner"));
    // Opening a FIFO for reading normally blocks until a writer comes, so the read below would
    // hang if the file type were not looked at in time.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    for (const std::string& path : {dir.file("ordner"), dir.file("fifo")}) {
        WriteError error = WriteError::None;
        EXPECT_FALSE(writeFileAtomically(path, "x", {}, &error));
        EXPECT_EQ(error, WriteError::NotAFile);
    }
    std::string bytes;
    EXPECT_FALSE(readWholeFile(dir.file("fifo"), bytes)) << "returns at once";
    // This device never reaches an end, so reading it whole would not finish.
    EXPECT_FALSE(readWholeFile("/dev/zero", bytes));
}

// A child that starts saving path and is killed in the middle of the write; its
// temporary file stays behind. Returns the child's (no longer running) pid.
pid_t killedWhileSaving(const std::string& path) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The callback kills its own process between the first bytes and the end of the write.
        // SIGKILL cannot be caught, so no cleanup of the temporary file runs in the child.
        writeFileAtomically(path, [](const AtomicSink& sink) {
            sink("halb geschrieben");
            ::raise(SIGKILL);
            return true;
        });
        ::_exit(0);
    }
    // Waiting also reaps the child. Until then it would be a zombie whose pid still exists, and a
    // check for running writers could take it for alive.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Below a card file folder no folder on the way is gone through when it is a
// link, wherever it leads; missing folders are made.
TEST(AtomicFile, AFileBelowAFolderIsNeverWrittenThroughALinkOnTheWay) {
    TempFolder dir;
    fs::create_directories(dir.file("kartei/bitmaps"));
    fs::create_directory(dir.file("draussen"));
    const std::string victim = dir.write("draussen/1text1.txt", "bleibt");
    // texte leads out of the card file folder, innen to a folder inside it, and klaenge is a plain
    // file where a folder is needed.
    fs::create_directory_symlink(dir.file("draussen"), dir.file("kartei/texte"));
    fs::create_directory_symlink("bitmaps", dir.file("kartei/innen"));
    dir.write("kartei/klaenge", "eine Datei");
    const std::string root = dir.file("kartei");
    struct Case {
        const char* relative;
        WriteError error;
    };
    // The link inside the folder is refused like the one leading out, and a plain file on the way
    // gives the same error as a link. "bitmaps/" ends without a file name and so names no file.
    for (const Case c : {Case{"texte/1text1.txt", WriteError::LinkOnTheWay},
                         Case{"texte/neu/1text1.txt", WriteError::LinkOnTheWay},
                         Case{"innen/1bild1.png", WriteError::LinkOnTheWay},
                         Case{"klaenge/diktat1/sound0.mp3", WriteError::LinkOnTheWay},
                         Case{"bitmaps/", WriteError::NotAFile}}) {
        WriteError error = WriteError::None;
        EXPECT_FALSE(writeFileBelow(root, c.relative, "neu", {}, &error)) << c.relative;
        EXPECT_EQ(error, c.error) << c.relative;
    }
    // Besides the old file nothing may appear here, not even the folder "neu" that the second case
    // would have had to make behind the link.
    EXPECT_EQ(namesIn(dir.file("draussen")), std::set<std::string>{"1text1.txt"});
    EXPECT_EQ(slurp(victim), "bleibt");
    EXPECT_TRUE(fs::is_empty(dir.file("kartei/bitmaps")));

    // Neither metafiles nor neu exists yet, so two levels of folders are made on the way.
    ASSERT_TRUE(writeFileBelow(root, "metafiles/neu/1meta1.emf", "neu"));
    EXPECT_EQ(slurp(dir.file("kartei/metafiles/neu/1meta1.emf")), "neu");
    EXPECT_NE(writeErrorMessage(WriteError::LinkOnTheWay, "texte/1text1.txt")
                  .find("\"texte/1text1.txt\" führt über eine symbolische Verknüpfung"),
              std::string::npos);
}

TEST(AtomicFile, ASaveRemovesWhatAKilledSaveOfTheSameFileLeftBehind) {
    TempFolder dir;
    const std::string path = dir.write("k.lrn", "alt");
    const pid_t dead = killedWhileSaving(path);
    const std::set<std::string> before = namesIn(dir.path());
    // Exactly the card file and one temporary file; the line after next relies on that to find the
    // leftover.
    ASSERT_EQ(before.size(), 2u);
    const std::string leftover = *std::prev(before.end()); // "k.lrn.tmp<pid>..." sorts last
    ASSERT_EQ(leftover.rfind("k.lrn.tmp" + std::to_string(dead) + ".", 0), 0u) << leftover;
    EXPECT_EQ(slurp(path), "alt");

    // A process that still runs may be writing its temporary file right now.
    const pid_t alive = ::fork();
    if (alive == 0) {
        ::pause();
        ::_exit(0);
    }
    const std::string d = std::to_string(dead);
    // A leftover is the file name, ".tmp", a pid without leading zero, a lowercase hex part and a
    // number, with nothing before or after. The names here either break one of these rules, belong
    // to another card file or carry the pid of a running process, so they must stay.
    const std::vector<std::string> kept = {
        "k.lrn.tmp" + std::to_string(alive) + ".1f.0",      // a running writer
        "k.lrn.tmp" + std::to_string(::getpid()) + ".1f.0", // this process
        "k.lrn.tmp1.1f.0",                                  // process 1 always runs
        "a.lrn.tmp" + d + ".1f.0",                          // another card file
        "k.lrn.tmp" + d + ".1f.0.bak",                      // not exactly the pattern
        "k.lrn.tmp" + d + ".1F.0",
        "k.lrn.tmp" + d + ".1f.",
        "k.lrn.tmp" + d + "..0",
        "k.lrn.tmp" + d + ".1f",
        "k.lrn.tmp.1f.0",
        "k.lrn.tmp0" + d + ".1f.0",
        "xk.lrn.tmp" + d + ".1f.0",
        "k.lrn.tmp" + d + ".1f.0.lrn",
    };
    for (const std::string& name : kept)
        dir.write(name, "fremd");
    // The folder and the link below have names that fit the pattern and a dead pid; they stay
    // because only regular files are removed.
    fs::create_directory(dir.file("k.lrn.tmp" + d + ".2f.0")); // a folder
    fs::create_symlink(path, dir.file("k.lrn.tmp" + d + ".3f.0"));
    // A second leftover with other values after the dead pid: cleaning goes by the pattern and
    // removes more than one file.
    const std::string dead2 = dir.write("k.lrn.tmp" + d + ".abc123.17", "auch alt");

    // A plain write (a media file) does not look at the folder.
    ASSERT_TRUE(writeFileAtomically(path, "zwischendurch"));
    // Without removeLeftovers the leftover survives a successful write of the very file it belongs
    // to.
    EXPECT_EQ(namesIn(dir.path()).count(leftover), 1u);
    ASSERT_TRUE(writeFileAtomically(path, "neu", {.removeLeftovers = true}));
    ::kill(alive, SIGKILL);
    ::waitpid(alive, nullptr, 0);

    const std::set<std::string> after = namesIn(dir.path());
    EXPECT_EQ(after.count(leftover), 0u);
    EXPECT_FALSE(fs::exists(dead2));
    for (const std::string& name : kept)
        EXPECT_EQ(after.count(name), 1u) << name;
    EXPECT_TRUE(fs::is_directory(dir.file("k.lrn.tmp" + d + ".2f.0")));
    EXPECT_TRUE(fs::is_symlink(dir.file("k.lrn.tmp" + d + ".3f.0")));
    // The three besides the kept names are k.lrn, the folder and the symbolic link; a higher count
    // would mean a new temporary file was left.
    EXPECT_EQ(after.size(), kept.size() + 3);
    EXPECT_EQ(slurp(path), "neu");
}

// Killed media writes leave temporary files in the media folders; the next save
// of the card file cleans them, once, instead of every media file write.
TEST(AtomicFile, ACardFileSaveCleansTheMediaFoldersOnce) {
    TempFolder dir;
    fs::create_directories(dir.file("bitmaps"));
    fs::create_directories(dir.file("klaenge"));
    const std::string card = dir.file("k.lrn");
    // Three killed writes leave one temporary file each: beside the card file, in bitmaps and in
    // klaenge. None of the target files exists.
    killedWhileSaving(card);
    killedWhileSaving(dir.file("bitmaps/1bild1.png"));
    killedWhileSaving(dir.file("klaenge/1sound1.mp3"));
    ASSERT_EQ(namesIn(dir.file("bitmaps")).size(), 1u);

    ASSERT_TRUE(writeFileAtomically(dir.file("bitmaps/2bild1.png"), "png"));
    EXPECT_EQ(namesIn(dir.file("bitmaps")).size(), 2u) << "a media write leaves it";

    Kartei k;
    k.addCard(CardBuilder().name("1"));
    // No option is passed here: saving a card file cleans by itself, including leftovers of media
    // files whose names differ from the card file's.
    ASSERT_TRUE(k.save(card));
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"bitmaps", "k.lrn", "klaenge"}));
    // The finished picture stays and only the temporary file beside it is gone.
    EXPECT_EQ(namesIn(dir.file("bitmaps")), std::set<std::string>{"2bild1.png"});
    EXPECT_TRUE(namesIn(dir.file("klaenge")).empty());
}

} // namespace
} // namespace vokabrix::test
