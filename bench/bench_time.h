#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>

// Best wall time of the repetitions of `work`, in milliseconds, on the steady clock;
// `prepare` runs untimed before each one.
[[nodiscard]] inline double best_ms(
    int repetitions, const std::function<void()> &prepare, const std::function<void()> &work)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < repetitions; ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// The same with nothing to prepare.
[[nodiscard]] inline double best_ms(int repetitions, const std::function<void()> &work)
{
    return best_ms(
        repetitions, [] {}, work);
}
