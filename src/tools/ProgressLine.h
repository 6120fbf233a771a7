#pragma once
// The progress of a batch on one terminal line, rewritten in place: files
// done of all, the rate, and the time left at that rate.
#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

class TProgressLine {
public:
    TProgressLine(std::ostream& Err, size_t Total);
    // Shows Done files done; at most a few times a second unless Done is Total.
    void Update(size_t Done);
    // Ends the line (after the last update).
    void Finish();

    // The line's text for Done files after Seconds.
    static std::string Text(size_t Done, size_t Total, double Seconds);

private:
    std::ostream& FErr;
    size_t FTotal;
    std::chrono::steady_clock::time_point FStart;
    std::chrono::steady_clock::time_point FShown{};
    bool FAny = false;
};
