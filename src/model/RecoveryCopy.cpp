/*
 * Writes snapshots of a card file to a copy beside it on one worker thread, and finds, dates,
 * renames and removes such copies. write() leaves a job in pending_ and wakes run(), which takes
 * it, then builds and writes the bytes without holding the lock. mutex_ guards pending_, dropped_,
 * busy_ and stop_; changed_ signals in both directions, to the worker for new jobs and to flush()
 * and discard() when a job is done. The static functions use only the file system and take no
 * lock.
 */
#include "model/RecoveryCopy.h"

#include "common/AtomicFile.h"

#include <cerrno>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace vokabrix {

// worker_ is the last member declared, so the mutex, the condition and the flags exist before
// run() starts to use them.
RecoveryCopy::RecoveryCopy() : worker_([this] { run(); }) {}

RecoveryCopy::~RecoveryCopy() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

std::string RecoveryCopy::pathFor(const std::string& cardFile) {
    return cardFile + ".wiederherstellung";
}

void RecoveryCopy::write(const std::string& cardFile, std::string bytes) {
    write(cardFile, [bytes = std::move(bytes)] { return bytes; });
}

void RecoveryCopy::write(const std::string& cardFile, std::function<std::string()> make) {
    {
        std::lock_guard lock(mutex_);
        replacePending(Job{cardFile, pathFor(cardFile), std::move(make)});
    }
    changed_.notify_all();
}

void RecoveryCopy::replacePending(std::optional<Job> job) {
    if (pending_)
        dropped_.push_back(std::move(*pending_));
    pending_ = std::move(job);
}

void RecoveryCopy::flush() {
    std::unique_lock lock(mutex_);
    // An empty pending_ is not enough: the worker clears it when it takes the job, while the write
    // is still to come.
    changed_.wait(lock, [this] { return !pending_ && !busy_; });
}

void RecoveryCopy::discard(const std::string& cardFile) {
    const std::string path = pathFor(cardFile);
    std::unique_lock lock(mutex_);
    if (pending_ && pending_->path == path)
        replacePending(std::nullopt);
    changed_.notify_all();
    changed_.wait(lock, [this] { return !busy_; });
    // Still under the lock: no write of this copy can start before it is gone.
    ::unlink(path.c_str());
}

std::optional<std::int64_t> RecoveryCopy::newerCopy(const std::string& cardFile) {
    struct stat copy {};
    if (::stat(pathFor(cardFile).c_str(), &copy) != 0 || !S_ISREG(copy.st_mode))
        return std::nullopt;
    struct stat original {};
    if (::stat(cardFile.c_str(), &original) == 0) {
        // Nanoseconds decide only within the same second; equal times do not count as newer.
        const auto newer = copy.st_mtim.tv_sec != original.st_mtim.tv_sec
                               ? copy.st_mtim.tv_sec > original.st_mtim.tv_sec
                               : copy.st_mtim.tv_nsec > original.st_mtim.tv_nsec;
        if (!newer)
            return std::nullopt;
    }
    return static_cast<std::int64_t>(copy.st_mtim.tv_sec);
}

std::optional<std::int64_t> RecoveryCopy::copyTime(const std::string& cardFile) {
    struct stat copy {};
    if (::stat(pathFor(cardFile).c_str(), &copy) != 0 || !S_ISREG(copy.st_mode))
        return std::nullopt;
    return static_cast<std::int64_t>(copy.st_mtim.tv_sec);
}

std::string RecoveryCopy::keepAside(const std::string& cardFile) {
    const std::string copy = pathFor(cardFile);
    const auto written = copyTime(cardFile);
    if (!written)
        return {};
    const std::time_t when = static_cast<std::time_t>(*written);
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // n = 1 tries the bare time stamp, then come "-2" up to "-999".
    for (int n = 1; n < 1000; ++n) {
        const std::string aside =
            copy + "." + stamp + (n == 1 ? std::string() : "-" + std::to_string(n));
        // link, then unlink: an existing file of that name is never replaced.
        if (::link(copy.c_str(), aside.c_str()) == 0) {
            ::unlink(copy.c_str());
            return aside;
        }
        // Only a taken name moves on to the next number; any other error gives up at once.
        if (errno != EEXIST)
            return {};
    }
    return {};
}

bool RecoveryCopy::isKeptAsideName(std::string_view cardFileName, std::string_view name) {
    const std::string copy = pathFor(std::string(cardFileName)) + ".";
    if (!name.starts_with(copy))
        return false;
    // "20250102-134500", then "-2" ... when that was taken.
    const std::string_view stamp = name.substr(copy.size());
    const auto digits = [](std::string_view s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // 15 is 8 digits, "-" and 6 digits. The length is tested first because the index and the
    // substr calls after it rely on it.
    if (stamp.size() < 15 || !digits(stamp.substr(0, 8)) || stamp[8] != '-' ||
        !digits(stamp.substr(9, 6)))
        return false;
    const std::string_view rest = stamp.substr(15);
    return rest.empty() || (rest[0] == '-' && digits(rest.substr(1)));
}

void RecoveryCopy::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || pending_ || !dropped_.empty(); });
        // With stop_ set, a waiting job is still taken and written first; the loop ends on a later
        // pass that finds nothing.
        if (!pending_ && dropped_.empty())
            return; // stopping, nothing left to write
        std::vector<Job> old = std::move(dropped_);
        dropped_.clear();
        std::optional<Job> job = std::move(pending_);
        // A moved-from optional still holds a value, so without reset() the worker would take a
        // job again on the next pass.
        pending_.reset();
        busy_ = true;
        // Making and writing the bytes can take long; callers of write() need not wait for it.
        lock.unlock();
        old.clear();
        // A failed write leaves the previous copy; the next change tries again.
        if (job && writeFileAtomically(job->path, job->make())) {
            // The copy holds the same cards: no one may read it who may not
            // read the card file.
            struct stat original {};
            // The mask keeps the read and write bits and drops the rest: a card file with mode
            // 0755 gives the copy 0644.
            if (::stat(job->cardFile.c_str(), &original) == 0)
                (void)::chmod(job->path.c_str(), original.st_mode & 0666);
        }
        job.reset(); // the snapshot goes on this thread, too
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

} // namespace vokabrix
