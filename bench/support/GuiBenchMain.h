#pragma once

// Runs Google Benchmark inside a real wxApp, for benchmarks of windows. Call
// from main(); before runs after the toolkit is up, after once the benchmarks
// are done and before the toolkit goes down.

#include <functional>

namespace vokabrix::bench {

int runGuiBenchmarks(int argc, char** argv, const std::function<void()>& before = {},
                     const std::function<void()>& after = {});

} // namespace vokabrix::bench
