// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// What the benchmark's programs share: one clock, and how they print figures.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

namespace bench {

// CLOCK_MONOTONIC in nanoseconds: the clock the driver and the game's
// first-paint report use too, so times from different processes compare.
inline std::int64_t nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

inline std::int64_t cpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

struct Spread {
    double median = 0, p95 = 0, p99 = 0, worst = 0;
    std::size_t count = 0;
};

// Nearest-rank percentiles.
inline Spread spreadOf(std::vector<double> values)
{
    Spread s;
    s.count = values.size();
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    auto rank = [&](double p) {
        std::size_t i = static_cast<std::size_t>(p * static_cast<double>(values.size()) + 0.999999);
        i = std::clamp<std::size_t>(i, 1, values.size());
        return values[i - 1];
    };
    s.median = rank(0.5);
    s.p95 = rank(0.95);
    s.p99 = rank(0.99);
    s.worst = values.back();
    return s;
}

// One figure a line: "name median p99 worst count p95", read by bench/bench.py.
inline void printSpread(const char* name, const std::vector<double>& values)
{
    const Spread s = spreadOf(values);
    std::printf("spread %s %.4f %.4f %.4f %zu %.4f\n", name, s.median, s.p99, s.worst, s.count,
                s.p95);
    std::fflush(stdout);
}

inline void printValue(const char* name, double value)
{
    std::printf("value %s %.6f\n", name, value);
    std::fflush(stdout);
}

} // namespace bench
