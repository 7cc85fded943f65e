// A child process saves a card file and then writes its recovery copy; it is
// killed (SIGKILL) at random moments. Whatever the moment, the card file is the
// old or the new version byte for byte, and a recovery copy that exists loads.

#include "common/AtomicFile.h"
#include "model/Kartei.h"
#include "model/RecoveryCopy.h"

#include "TempFolder.h"
#include "support/CardBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace vokabrix::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The word goes into the heading and the table of every card, so files built from different words
// differ throughout, and a mix of the two cannot pass for either. Answer times count up from a
// fixed base instead of the clock.
Kartei cardFile(int cards, const std::string& word) {
    Kartei k;
    for (int i = 0; i < cards; ++i)
        k.addCard(CardBuilder()
                      .name(std::to_string(i))
                      .heading(word + " " + std::to_string(i))
                      .table({word, "Zeile zwei"}, {"Antwort " + std::to_string(i)})
                      .answer(1'700'000'000'000 + i, 100));
    k.setMaxNumber(cards);
    return k;
}

// Saves newFile over path, then writes the recovery copy, as the program does.
pid_t startSaver(const std::string& path, const Kartei& newFile, const std::string& newBytes) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const bool saved = newFile.save(path);
        // Constructed in the child on purpose: fork carries over only the calling thread, so a
        // worker thread started in the parent would not exist here.
        RecoveryCopy copy;
        copy.write(path, newBytes);
        // _exit runs no destructors, so the copy has to be finished by this flush before the child
        // ends.
        copy.flush();
        ::_exit(saved ? 0 : 1);
    }
    return pid;
}

// The comparison is on the spelled path, so keep must be a name made by dir.file, not another
// spelling of the same file.
void removeLeftovers(const TempFolder& dir, const std::string& keep) {
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().string() != keep)
            fs::remove(entry.path());
}

TEST(CrashTrial, AKilledSaveLeavesTheOldOrTheNewFileAndALoadableRecoveryCopy) {
    TempFolder dir;
    const std::string path = dir.file("Vokabeln.lrn");
    const std::string recovery = RecoveryCopy::pathFor(path);
    const Kartei oldFile = cardFile(300, "alt");
    const Kartei newFile = cardFile(400, "neu");
    const std::string oldBytes = oldFile.toBytes();
    const std::string newBytes = newFile.toBytes();
    ASSERT_NE(oldBytes, newBytes);

    // The time an undisturbed save takes sets the range of kill moments.
    std::vector<Clock::duration> runs;
    // These runs also prove that a child left alone writes both files; otherwise the trials below
    // could pass without testing anything.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(writeFileAtomically(path, oldBytes, {.sync = false}));
        const auto start = Clock::now();
        const pid_t pid = startSaver(path, newFile, newBytes);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        runs.push_back(Clock::now() - start);
        ASSERT_EQ(slurp(path), newBytes);
        ASSERT_EQ(slurp(recovery), newBytes);
        removeLeftovers(dir, path);
    }
    std::sort(runs.begin(), runs.end());
    // runs[2] is the median of the five sorted times, so one slow run does not stretch the range.
    // A median of 1000 us gives 0 to 1200 us, which lets some kills fall after the save.
    // Multiplying first matters: 6 / 5 in integers would be 1.
    const auto range = std::chrono::duration_cast<std::chrono::microseconds>(runs[2] * 6 / 5);

    // The seed fixes the generator's sequence, but the kill moments still vary between runs
    // because the range is measured.
    std::mt19937 random(20261215);
    std::uniform_int_distribution<long> moment(0, range.count());
    int oldSeen = 0, newSeen = 0, copies = 0, leftovers = 0;
    constexpr int kTrials = 500;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE(trial);
        // A recovery copy left from the previous trial would otherwise be counted as this trial's.
        removeLeftovers(dir, path);
        ASSERT_TRUE(writeFileAtomically(path, oldBytes, {.sync = false}));
        const pid_t pid = startSaver(path, newFile, newBytes);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        // Until this call reaps the child its pid stays taken, so the kill cannot hit another
        // process even if the child had already finished. After it, nothing writes to the folder
        // any more. The status is not checked, since both a normal exit and a kill are expected.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);

        const std::string now = slurp(path);
        ASSERT_TRUE(now == oldBytes || now == newBytes)
            << "a torn card file of " << now.size() << " bytes";
        (now == oldBytes ? oldSeen : newSeen) += 1;
        // A missing copy is fine, as the kill may come before it is written; one that exists must
        // be complete.
        if (fs::exists(recovery)) {
            ++copies;
            Kartei restored;
            ASSERT_TRUE(restored.load(recovery));
            ASSERT_EQ(restored.toBytes(), newBytes);
        }
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().string() != path && entry.path().string() != recovery)
                ++leftovers;
    }
    std::printf("%d trials within %lld us: old %d, new %d, recovery copies %d, "
                "temporary files left by a kill %d\n",
                kTrials, static_cast<long long>(range.count()), oldSeen, newSeen, copies,
                leftovers);
    // If only one version ever turned up, the kill moments missed the replacement and the trials
    // would say little.
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
}

} // namespace
} // namespace vokabrix::test
