#pragma once

#include <cstdint>
#include <functional>

namespace vokabrix {

// A date-time: signed milliseconds since 1970-01-01 00:00 UTC.
using Millis = std::int64_t;

constexpr Millis kSecond = 1000;
constexpr Millis kMinute = 60 * kSecond;
constexpr Millis kHour = 60 * kMinute;

// Saturating arithmetic on date-times: answer times read from damaged files may
// lie anywhere in the 64-bit range.
inline Millis addMillis(Millis a, Millis b) {
    Millis r;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? INT64_MAX : INT64_MIN;
    return r;
}
inline Millis subMillis(Millis a, Millis b) {
    Millis r;
    if (__builtin_sub_overflow(a, b, &r))
        return b < 0 ? INT64_MAX : INT64_MIN;
    return r;
}

// The program's one source of "now": the wall clock in whole seconds.
// Tests replace it through ScopedClock.
Millis now();

// Replaces the clock while alive; restores the previous one when destroyed.
class ScopedClock {
public:
    explicit ScopedClock(std::function<Millis()> source);
    explicit ScopedClock(Millis fixed);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    std::function<Millis()> previous_;
};

} // namespace vokabrix
