#include "app/RecoverySnapshot.h"

#include <thread>

namespace vokabrix::app {

std::function<std::string()> takeRecoverySnapshot(const Kartei& kartei) {
    auto copy = std::make_shared<const Kartei>(kartei);
    return [copy = std::move(copy)] { return copy->toBytes(); };
}

struct RecoverySnapshots::Pool {
    std::mutex mutex;
    std::unique_ptr<Kartei> spare; // a copy no snapshot uses any more
    std::thread dropper;           // frees a released copy

    void giveBack(Kartei* copy) {
        std::unique_ptr<Kartei> returned(copy);
        std::lock_guard lock(mutex);
        if (!spare)
            spare = std::move(returned);
        // else: a second copy (two snapshots were out at once) is freed here,
        // on the thread that drops the snapshot.
    }
};

RecoverySnapshots::RecoverySnapshots() : pool_(std::make_shared<Pool>()) {}

RecoverySnapshots::~RecoverySnapshots() {
    release();
    if (pool_->dropper.joinable())
        pool_->dropper.join();
}

std::function<std::string()> RecoverySnapshots::take(const Kartei& kartei) {
    std::unique_ptr<Kartei> copy;
    {
        std::lock_guard lock(pool_->mutex);
        copy = std::move(pool_->spare);
    }
    // The cards are a few flat blocks: a copy is a few block copies, and the
    // spare's blocks keep their memory.
    if (!copy)
        copy = std::make_unique<Kartei>(kartei);
    else
        *copy = kartei;
    std::shared_ptr<const Kartei> snapshot(copy.release(), [pool = pool_](const Kartei* k) {
        pool->giveBack(const_cast<Kartei*>(k));
    });
    return [snapshot = std::move(snapshot)] { return snapshot->toBytes(); };
}

void RecoverySnapshots::release() {
    std::unique_ptr<Kartei> spare;
    {
        std::lock_guard lock(pool_->mutex);
        spare = std::move(pool_->spare);
    }
    if (!spare)
        return;
    if (pool_->dropper.joinable())
        pool_->dropper.join();
    pool_->dropper = std::thread([spare = std::move(spare)] {});
}

} // namespace vokabrix::app
