#pragma once
// Splits [0, Count) into one contiguous range per core and runs Body(begin, end)
// on each, the last range on the calling thread. Small jobs (fewer than
// MinPerThread items per extra thread) run on the calling thread alone. When a
// thread cannot be started, its range runs on the calling thread instead, so a
// job never fails half done for want of threads.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace quenlix {

// How many ranges (threads) ParallelFor splits Count items into.
inline int64_t ParallelThreads(int64_t Count, int64_t MinPerThread) {
    if (Count <= 0) return 0;
    // Asked once: the count comes from a system file, read anew on each call.
    static const int64_t cores = std::max<int64_t>(1, std::thread::hardware_concurrency());
    return std::clamp<int64_t>(Count / std::max<int64_t>(MinPerThread, 1), 1, cores);
}

// As ParallelFor, with the range's index (0 to ParallelThreads - 1) as the
// body's third argument, for per-thread scratch space made beforehand.
template <typename Body>
void ParallelForIndexed(int64_t Count, int64_t MinPerThread, Body&& body) {
    const int64_t threads = ParallelThreads(Count, MinPerThread);
    if (threads <= 0) return;
    if (threads == 1) {
        body(int64_t{0}, Count, int64_t{0});
        return;
    }
    std::vector<std::thread> workers;
    std::vector<std::exception_ptr> errors(static_cast<size_t>(threads));
    const int64_t chunk = Count / threads;
    workers.reserve(static_cast<size_t>(threads - 1));
    auto run = [&](int64_t t, int64_t begin, int64_t end) {
        try {
            body(begin, end, t);
        } catch (...) {
            errors[static_cast<size_t>(t)] = std::current_exception();
        }
    };
    std::vector<int64_t> inline_ranges;
    for (int64_t t = 0; t < threads - 1; ++t) {
        try {
            workers.emplace_back([&run, t, chunk] { run(t, t * chunk, (t + 1) * chunk); });
        } catch (const std::system_error&) {
            inline_ranges.push_back(t);
        }
    }
    for (const int64_t t : inline_ranges) run(t, t * chunk, (t + 1) * chunk);
    run(threads - 1, (threads - 1) * chunk, Count);
    for (auto& w : workers) w.join();
    for (auto& e : errors)
        if (e) std::rethrow_exception(e);
}

template <typename Body>
void ParallelFor(int64_t Count, int64_t MinPerThread, Body&& body) {
    ParallelForIndexed(Count, MinPerThread, [&body](int64_t begin, int64_t end, int64_t) { body(begin, end); });
}

}  // namespace quenlix
