// The recovery copy beside a card file, written on a worker thread.

#include "model/RecoveryCopy.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace vokabrix::test {
namespace {

namespace fs = std::filesystem;

// The first entry is the access time, the second the modification time. Zero nanoseconds keep
// comparisons to whole seconds.
void setMtime(const std::string& path, std::int64_t seconds) {
    const timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(RecoveryCopy, WritesTheLatestSnapshotBesideTheCardFileAndDiscardsIt) {
    TempFolder dir;
    const std::string card = dir.file("Vok.lrn");
    EXPECT_EQ(RecoveryCopy::pathFor(card), dir.file("Vok.lrn.wiederherstellung"));
    RecoveryCopy copy;
    // Whether the worker gets to "eins" before it is replaced is left open; after the flush only
    // the last snapshot may be in the file.
    copy.write(card, "eins");
    copy.write(card, "zwei");
    copy.flush();
    EXPECT_EQ(slurp(RecoveryCopy::pathFor(card)), "zwei");

    copy.write(card, "drei");
    // At this point "zwei" is on disk and "drei" may be waiting or being written; discard has to
    // deal with both. The flush after it gives a late write the chance to show up.
    copy.discard(card);
    copy.flush();
    EXPECT_FALSE(fs::exists(RecoveryCopy::pathFor(card))) << "a waiting snapshot is dropped";
    EXPECT_FALSE(fs::exists(card));
}

// A snapshot handed over as a function: its bytes are made on the worker, and
// a snapshot replaced before it was written is dropped there too (a large one
// would cost the caller's thread time).
TEST(RecoveryCopy, MakesAndDropsSnapshotsOnTheWorker) {
    TempFolder dir;
    const std::string card = dir.file("Vok.lrn");
    std::mutex mutex;
    std::condition_variable cv;
    bool started = false, released = false;
    std::vector<std::thread::id> madeOn, droppedOn;
    // Logs the thread on which a snapshot's last reference goes away. The closure holds it by
    // shared_ptr, so copies of the closure share one tracker and each snapshot leaves one entry.
    struct Tracker {
        Tracker(std::vector<std::thread::id>* l, std::mutex* m) : log(l), mutex(m) {}
        std::vector<std::thread::id>* log;
        std::mutex* mutex;
        ~Tracker() {
            std::lock_guard lock(*mutex);
            log->push_back(std::this_thread::get_id());
        }
    };
    const auto snapshot = [&](std::string bytes, bool hold) {
        auto tracker = std::make_shared<Tracker>(&droppedOn, &mutex);
        return [&, bytes, hold, tracker] {
            // The tracker's destructor takes this same mutex, which is not recursive, so a closure
            // must not be destroyed by a thread that is holding it.
            std::unique_lock lock(mutex);
            madeOn.push_back(std::this_thread::get_id());
            if (hold) {
                started = true;
                cv.notify_all();
                // Waiting gives up the mutex, which the test thread needs to set released; the
                // predicate covers a notification that comes early.
                cv.wait(lock, [&] { return released; });
            }
            return bytes;
        };
    };
    // Declared after the mutex, the condition and the logs, so it is destroyed before them and its
    // worker never uses them after their end.
    RecoveryCopy copy;
    copy.write(card, snapshot("eins", true));
    {
        std::unique_lock lock(mutex);
        // Without this wait "eins" might itself be replaced before the worker took it, and the
        // counts below would depend on timing. With the worker held in "eins", "zwei" is sure to
        // be still waiting when "drei" arrives.
        cv.wait(lock, [&] { return started; });
    }
    copy.write(card, snapshot("zwei", false)); // replaced before it is written
    copy.write(card, snapshot("drei", false));
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    cv.notify_all();
    copy.flush();
    EXPECT_EQ(slurp(RecoveryCopy::pathFor(card)), "drei");
    std::lock_guard lock(mutex);
    // "eins" and "drei" are made, while all three are dropped.
    EXPECT_EQ(madeOn.size(), 2u) << "the replaced snapshot is never made";
    EXPECT_EQ(droppedOn.size(), 3u);
    for (const auto& id : madeOn)
        EXPECT_NE(id, std::this_thread::get_id());
    for (const auto& id : droppedOn)
        EXPECT_NE(id, std::this_thread::get_id());
}

TEST(RecoveryCopy, IsNoMoreReadableThanTheCardFile) {
    TempFolder dir;
    const std::string card = dir.write("Vok.lrn", "privat");
    ::chmod(card.c_str(), 0600);
    RecoveryCopy copy;
    copy.write(card, "ungesichert");
    copy.flush();
    struct stat st {};
    ASSERT_EQ(::stat(RecoveryCopy::pathFor(card).c_str(), &st), 0);
    // A file created with the usual 0666 under a umask of 022 would come out as 0644, readable by
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(RecoveryCopy, PendingSnapshotsAreWrittenBeforeTheWorkerEnds) {
    TempFolder dir;
    const std::string card = dir.file("Vok.lrn");
    {
        // No flush here: the destructor at the end of the block has to write what is waiting.
        RecoveryCopy copy;
        copy.write(card, "zuletzt");
    }
    EXPECT_EQ(slurp(RecoveryCopy::pathFor(card)), "zuletzt");
}

TEST(RecoveryCopy, OnlyACopyNewerThanTheCardFileCounts) {
    TempFolder dir;
    const std::string card = dir.write("Vok.lrn", "gespeichert");
    EXPECT_FALSE(RecoveryCopy::newerCopy(card));
    const std::string copy = dir.write("Vok.lrn.wiederherstellung", "ungesichert");
    setMtime(card, 1'700'000'000);
    setMtime(copy, 1'700'000'100);
    // The result is the copy's modification time in seconds, empty when the copy does not count.
    EXPECT_EQ(RecoveryCopy::newerCopy(card), 1'700'000'100);
    setMtime(copy, 1'600'000'000);
    EXPECT_FALSE(RecoveryCopy::newerCopy(card)) << "saved after the copy was made";
    fs::remove(card);
    EXPECT_EQ(RecoveryCopy::newerCopy(card), 1'600'000'000) << "the card file is gone";
}

TEST(RecoveryCopy, CopiesKeptAsideAreToldByTheirNames) {
    TempFolder dir;
    const std::string card = dir.file("Vok.lrn");
    std::vector<std::string> aside;
    for (int i = 0; i < 2; ++i) {
        const std::string copy = dir.write("Vok.lrn.wiederherstellung", "ungesichert");
        // Both copies carry the same modification time, so that time alone cannot make their names
        // differ.
        setMtime(copy, 1'700'000'000);
        aside.push_back(fs::path(RecoveryCopy::keepAside(card)).filename().string());
    }
    ASSERT_NE(aside[0], aside[1]) << "the second took a name of its own";
    for (const std::string& name : aside)
        EXPECT_TRUE(RecoveryCopy::isKeptAsideName("Vok.lrn", name)) << name;
    // Near misses: the live copy without a stamp, a stamp without time or seconds, a trailing dash
    // without a number, another card file's name, and a full stamp followed by more text.
    for (const char* name : {"Vok.lrn.wiederherstellung", "Vok.lrn.wiederherstellung.20250102",
                             "Vok.lrn.wiederherstellung.20250102-1345", "Vok.lrn.bak",
                             "Vok.lrn.wiederherstellung.20250102-134500-", "Vok.lrn.sperre",
                             "Andere.lrn.wiederherstellung.20250102-134500",
                             "Vok.lrn.wiederherstellung.20250102-134500.tmp1.a.0"})
        EXPECT_FALSE(RecoveryCopy::isKeptAsideName("Vok.lrn", name)) << name;
}

} // namespace
} // namespace vokabrix::test
