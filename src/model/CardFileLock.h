#pragma once

// Marks a card file as open in this program: "name.lrn.sperre" beside it,
// locked with flock for as long as the card file is open. The lock belongs to
// the open file descriptor, so the system drops it when the program ends in any
// way (also killed or crashed): a lock file left behind locks nothing, and the
// next program that opens the card file takes it over. The file holds the
// process id and host name of the holder, for the message only.

#include <string>

namespace vokabrix {

class CardFileLock {
public:
    enum class Result {
        Locked,      // this object holds the lock now
        HeldByOther, // another process holds it
        Unavailable, // no lock could be made (e.g. a read-only folder)
    };

    CardFileLock() = default;
    ~CardFileLock() { release(); }
    CardFileLock(const CardFileLock&) = delete;
    CardFileLock& operator=(const CardFileLock&) = delete;

    static std::string pathFor(const std::string& cardFile);

    // Locks cardFile, releasing a lock held before only when it succeeds. holder
    // is set to what the lock file says of another holder ("Prozess 123 auf
    // rechner") when it is held by one.
    Result acquire(const std::string& cardFile, std::string* holder = nullptr);
    // Unlocks and removes the lock file.
    void release();
    bool held() const { return fd_ >= 0; }
    const std::string& cardFile() const { return cardFile_; }

private:
    int fd_ = -1;
    std::string cardFile_;
    std::string path_;
};

} // namespace vokabrix
