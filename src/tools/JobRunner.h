#pragma once
// Runs the tool's per-file jobs, one at a time in this process or several at
// once in worker processes. Workers are forked before any work is done here
// and take the next file from a counter they share, so the files are spread
// by how long each takes; each file's output and messages are written whole
// once it is done, so the lines of two files never mix. A worker that dies (a
// crash in a decoder) fails only the file it was on: that file is reported
// with its name and a new worker goes on with the rest.
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

struct TJobRunnerSettings {
    int Jobs = 1;           // files at once; 1 runs them here, in order
    bool Progress = false;  // the progress line on Err, updated in place
};

// Runs Job(Index, Out, Err) for Index 0 to Count - 1; Job returns whether the
// file succeeded. Name(Index) names a file in the message about a worker that
// died. Returns whether every file succeeded.
bool RunJobs(size_t Count, const TJobRunnerSettings& Settings,
             const std::function<bool(size_t Index, std::ostream& Out, std::ostream& Err)>& Job,
             const std::function<std::string(size_t Index)>& Name, std::ostream& Out, std::ostream& Err);

// The number of cores this process may run on.
int AvailableCores();
