#pragma once

// The recovery copy's snapshot of the open card file, in two halves: taking it
// (on the window's thread) copies the card file in memory, which is cheap; the
// function it returns makes the file's bytes from that copy (Kartei::toBytes,
// the slow half) on the recovery copy's worker.

#include "model/Kartei.h"

#include <functional>
#include <string>

namespace vokabrix::app {

std::function<std::string()> takeRecoverySnapshot(const Kartei& kartei);

} // namespace vokabrix::app
