#include "app/RecoverySnapshot.h"

#include <memory>

namespace vokabrix::app {

std::function<std::string()> takeRecoverySnapshot(const Kartei& kartei) {
    auto copy = std::make_shared<const Kartei>(kartei);
    return [copy = std::move(copy)] { return copy->toBytes(); };
}

} // namespace vokabrix::app
