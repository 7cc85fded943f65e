#pragma once

// The recovery copy of an open card file: "name.lrn.wiederherstellung" beside
// it, holding the unsaved state so that a crash loses no answers. Copies are
// written atomically (common/AtomicFile.h) on a worker thread of their own; the
// caller hands over the bytes, or a function that makes them on the worker
// (from a snapshot it took), and decides how often (the main window: after each
// change, at most every 2 s).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vokabrix {

class RecoveryCopy {
public:
    RecoveryCopy();
    ~RecoveryCopy(); // writes what is still pending, then ends the worker
    RecoveryCopy(const RecoveryCopy&) = delete;
    RecoveryCopy& operator=(const RecoveryCopy&) = delete;

    // "name.lrn" -> "name.lrn.wiederherstellung".
    static std::string pathFor(const std::string& cardFile);

    // Hands a snapshot of the card file to the worker, which writes it to
    // pathFor(cardFile). A snapshot still waiting is replaced by the newer one.
    void write(const std::string& cardFile, std::string bytes);
    // The same with bytes that make() returns on the worker.
    void write(const std::string& cardFile, std::function<std::string()> make);
    // Waits until every snapshot handed over is written.
    void flush();
    // Drops a snapshot still waiting for cardFile, waits for a write in
    // progress and removes the copy (after a save, or when the card file is
    // closed without saving).
    void discard(const std::string& cardFile);

    // The modification time (seconds since 1970) of cardFile's recovery copy
    // when it is newer than the card file (or the card file is gone); nothing
    // when there is no such copy.
    static std::optional<std::int64_t> newerCopy(const std::string& cardFile);
    // The modification time of cardFile's recovery copy; nothing when there is none.
    static std::optional<std::int64_t> copyTime(const std::string& cardFile);

    // Renames cardFile's recovery copy to a name of its own beside it
    // ("name.lrn.wiederherstellung.20250102-134500", with "-2" ... when taken),
    // so that no later copy replaces it. Returns the new path; "" when it could
    // not be renamed.
    static std::string keepAside(const std::string& cardFile);
    // True when name is one keepAside gives a copy of the card file named
    // cardFileName (both names without folder).
    static bool isKeptAsideName(std::string_view cardFileName, std::string_view name);

private:
    void run();

    struct Job {
        std::string cardFile;
        std::string path;
        std::function<std::string()> make;
    };
    // Replaces the waiting job; the one it replaces is dropped on the worker,
    // since a snapshot can be large.
    void replacePending(std::optional<Job> job);
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Job> pending_;
    std::vector<Job> dropped_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread worker_;
};

} // namespace vokabrix
