#pragma once
// Splits [0, Count) into one contiguous range per core and runs Body(begin, end)
// on each, the last range on the calling thread. Small jobs (fewer than
// MinPerThread items per extra thread) run on the calling thread alone.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <thread>
#include <vector>

template <typename Body>
void ParallelFor(int64_t Count, int64_t MinPerThread, Body&& body) {
    if (Count <= 0) return;
    const int64_t cores = std::max<int64_t>(1, std::thread::hardware_concurrency());
    const int64_t threads = std::clamp<int64_t>(Count / std::max<int64_t>(MinPerThread, 1), 1, cores);
    if (threads <= 1) {
        body(int64_t{0}, Count);
        return;
    }
    std::vector<std::thread> workers;
    std::vector<std::exception_ptr> errors(static_cast<size_t>(threads));
    const int64_t chunk = Count / threads;
    workers.reserve(static_cast<size_t>(threads - 1));
    for (int64_t t = 0; t < threads - 1; ++t) {
        workers.emplace_back([&, t] {
            try {
                body(t * chunk, (t + 1) * chunk);
            } catch (...) {
                errors[static_cast<size_t>(t)] = std::current_exception();
            }
        });
    }
    try {
        body((threads - 1) * chunk, Count);
    } catch (...) {
        errors.back() = std::current_exception();
    }
    for (auto& w : workers) w.join();
    for (auto& e : errors)
        if (e) std::rethrow_exception(e);
}
