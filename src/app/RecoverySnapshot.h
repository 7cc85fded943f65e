#pragma once

// The recovery copy's snapshot of the open card file, in two halves: taking it
// (on the window's thread) copies the card file in memory; the function it
// returns makes the file's bytes from that copy (Kartei::toBytes, the slow
// half) on the recovery copy's worker.
//
// A fresh copy of a large card file is slow: every string and list is
// allocated, and the memory the last copy gave back has to be mapped again.
// So the copy the worker is done with comes back here and the next snapshot is
// assigned into it, which reuses its memory.

#include "model/Kartei.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace vokabrix::app {

// A plain copy, for comparison.
std::function<std::string()> takeRecoverySnapshot(const Kartei& kartei);

class RecoverySnapshots {
public:
    RecoverySnapshots();
    ~RecoverySnapshots();
    RecoverySnapshots(const RecoverySnapshots&) = delete;
    RecoverySnapshots& operator=(const RecoverySnapshots&) = delete;

    // The function may run and be dropped on any thread; dropping it hands the
    // copy back for the next snapshot.
    std::function<std::string()> take(const Kartei& kartei);
    // Frees the copy kept for the next snapshot (on a thread of its own, since
    // freeing a large one takes time): when the card file is closed.
    void release();

private:
    struct Pool;
    std::shared_ptr<Pool> pool_;
};

} // namespace vokabrix::app
