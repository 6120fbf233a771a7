#pragma once
// Waits with a bound for work running on other threads. A thread that has not
// ended by the deadline cannot be joined, and GoogleTest cannot go on past it,
// so the program ends at once with a failure instead of hanging its run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>

using TDeadline = std::chrono::steady_clock::time_point;

inline TDeadline DeadlineIn(std::chrono::seconds Seconds) { return std::chrono::steady_clock::now() + Seconds; }

template <typename T>
T AwaitOrFail(std::future<T>& Future, TDeadline Deadline, const char* What) {
    if (Future.wait_until(Deadline) != std::future_status::ready) {
        std::fprintf(stderr, "FAILED: %s did not end in time\n", What);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    return Future.get();
}
