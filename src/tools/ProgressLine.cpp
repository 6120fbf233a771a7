/*
 * Shows a batch's progress from a steady clock started at construction: Update rewrites the line
 * as files finish, and Finish, called last, moves past it.
 */
#include "tools/ProgressLine.h"

#include <cmath>
#include <cstdio>

namespace {

std::string Duration(double Seconds) {
    // Rounding comes before the split, so 59.6 seconds shows as 1:00 and not 0:60.
    const long total = std::lround(Seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

}  // namespace

TProgressLine::TProgressLine(std::ostream& Err, size_t Total)
    : FErr(Err), FTotal(Total), FStart(std::chrono::steady_clock::now()) {}

std::string TProgressLine::Text(size_t Done, size_t Total, double Seconds) {
    std::string line = std::to_string(Done) + "/" + std::to_string(Total) + " files";
    // Without a finished file or elapsed time there is no rate to divide by. 10 of 40 files after
    // 5 seconds give 2.0 files/s and 0:15 left.
    if (Done > 0 && Seconds > 0) {
        const double rate = static_cast<double>(Done) / Seconds;
        char number[32];
        std::snprintf(number, sizeof number, "%.1f", rate);
        line += std::string(", ") + number + " files/s, " + Duration(static_cast<double>(Total - Done) / rate) + " left";
    }
    return line;
}

void TProgressLine::Update(size_t Done) {
    const auto now = std::chrono::steady_clock::now();
    // The first and the final update pass the 250 ms limit.
    if (FAny && Done < FTotal && now - FShown < std::chrono::milliseconds(250)) return;
    FShown = now;
    FAny = true;
    const double seconds = std::chrono::duration<double>(now - FStart).count();
    // Carriage return and erase to the end of the line: the line is rewritten in place.
    FErr << '\r' << Text(Done, FTotal, seconds) << "\x1b[K" << std::flush;
}

void TProgressLine::Finish() {
    if (FAny) FErr << '\n' << std::flush;
}
