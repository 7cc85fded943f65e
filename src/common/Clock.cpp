/*
 * Supplies the current time from a replaceable source, falling back to the system clock while none
 * is set.
 */
#include "Clock.h"

#include <ctime>
#include <utility>

namespace vokabrix {
namespace {

std::function<Millis()>& clockSource() {
    static std::function<Millis()> source;
    return source;
}

} // namespace

Millis now() {
    if (const auto& source = clockSource())
        return source();
    return static_cast<Millis>(std::time(nullptr)) * kSecond;
}

// Keeps the replaced source for the destructor, so nested clocks must end in reverse order.
ScopedClock::ScopedClock(std::function<Millis()> source)
    : previous_(std::exchange(clockSource(), std::move(source))) {}

ScopedClock::ScopedClock(Millis fixed) : ScopedClock([fixed] { return fixed; }) {}

ScopedClock::~ScopedClock() {
    clockSource() = std::move(previous_);
}

} // namespace vokabrix
