#include "tools/JobRunner.h"

#include <sched.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <sstream>
#include <thread>
#include <vector>

#include "tools/ProgressLine.h"

namespace {

enum TFileState : uint8_t { fsWaiting, fsStarted, fsSucceeded, fsFailed };

// What the workers share: the next file to take, how many are done, and each
// file's state and the worker on it. In memory mapped shared before the forks.
struct TShared {
    std::atomic<size_t> Next{0};
    std::atomic<size_t> Done{0};
};

class TSharedBlock {
public:
    explicit TSharedBlock(size_t Count) : FCount(Count) {
        FBytes = sizeof(TShared) + Count * (sizeof(std::atomic<uint8_t>) + sizeof(std::atomic<pid_t>));
        FMemory = ::mmap(nullptr, FBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (FMemory == MAP_FAILED) throw std::bad_alloc();
        auto* bytes = static_cast<uint8_t*>(FMemory);
        FShared = new (bytes) TShared;
        FOwners = reinterpret_cast<std::atomic<pid_t>*>(bytes + sizeof(TShared));
        FStates = reinterpret_cast<std::atomic<uint8_t>*>(bytes + sizeof(TShared) + Count * sizeof(std::atomic<pid_t>));
        for (size_t i = 0; i < Count; ++i) {
            new (&FOwners[i]) std::atomic<pid_t>(0);
            new (&FStates[i]) std::atomic<uint8_t>(fsWaiting);
        }
    }
    ~TSharedBlock() { ::munmap(FMemory, FBytes); }
    TSharedBlock(const TSharedBlock&) = delete;
    TSharedBlock& operator=(const TSharedBlock&) = delete;

    TShared& Shared() { return *FShared; }
    std::atomic<pid_t>& Owner(size_t I) { return FOwners[I]; }
    std::atomic<uint8_t>& State(size_t I) { return FStates[I]; }
    size_t Count() const { return FCount; }

private:
    size_t FCount;
    size_t FBytes = 0;
    void* FMemory = nullptr;
    TShared* FShared = nullptr;
    std::atomic<pid_t>* FOwners = nullptr;
    std::atomic<uint8_t>* FStates = nullptr;
};

void WriteAll(int Fd, const std::string& Text) {
    size_t written = 0;
    while (written < Text.size()) {
        const ssize_t n = ::write(Fd, Text.data() + written, Text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        written += static_cast<size_t>(n);
    }
}

using TJob = std::function<bool(size_t, std::ostream&, std::ostream&)>;

// A worker's life: files from the shared counter until none is left. Each
// file's output and messages go out whole, in one write each; under the
// progress line they first clear it (the next update draws it again).
[[noreturn]] void Work(TSharedBlock& Block, const TJob& Job, const std::function<std::string(size_t)>& Name,
                       bool Progress) {
    const pid_t self = ::getpid();
    for (;;) {
        const size_t i = Block.Shared().Next.fetch_add(1);
        if (i >= Block.Count()) break;
        Block.Owner(i).store(self);
        Block.State(i).store(fsStarted);
        std::ostringstream out, err;
        bool ok = false;
        try {
            ok = Job(i, out, err);
        } catch (const std::exception& e) {
            err << "quenlix: " << Name(i) << ": " << e.what() << '\n';
        } catch (...) {
            err << "quenlix: " << Name(i) << ": failed\n";
        }
        WriteAll(STDOUT_FILENO, out.str());
        if (!err.str().empty()) WriteAll(STDERR_FILENO, (Progress ? "\r\x1b[K" : "") + err.str());
        Block.State(i).store(ok ? fsSucceeded : fsFailed);
        Block.Shared().Done.fetch_add(1);
    }
    ::_exit(0);
}

// Starts a worker; false when the system has no process to give.
bool StartWorker(TSharedBlock& Block, const TJob& Job, const std::function<std::string(size_t)>& Name,
                 bool Progress, std::vector<pid_t>& Workers) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) Work(Block, Job, Name, Progress);
    Workers.push_back(pid);
    return true;
}

std::string HowItEnded(int Status) {
    if (WIFSIGNALED(Status)) {
        const int signal = WTERMSIG(Status);
        const char* name = ::strsignal(signal);
        return "stopped by signal " + std::to_string(signal) + (name != nullptr ? std::string(" (") + name + ")" : "");
    }
    return "its worker ended with status " + std::to_string(WIFEXITED(Status) ? WEXITSTATUS(Status) : -1);
}

bool RunHere(size_t Count, const TJob& Job, std::ostream& Out, std::ostream& Err, TProgressLine* Progress) {
    bool ok = true;
    for (size_t i = 0; i < Count; ++i) {
        if (!Job(i, Out, Err)) ok = false;
        if (Progress != nullptr) Progress->Update(i + 1);
    }
    return ok;
}

}  // namespace

int AvailableCores() {
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

bool RunJobs(size_t Count, const TJobRunnerSettings& Settings, const TJob& Job,
             const std::function<std::string(size_t)>& Name, std::ostream& Out, std::ostream& Err) {
    TProgressLine progress(Err, Count);
    TProgressLine* shown = Settings.Progress ? &progress : nullptr;
    const size_t jobs = std::min(Count, static_cast<size_t>(std::max(1, Settings.Jobs)));
    if (jobs <= 1) {
        const bool ok = RunHere(Count, Job, Out, Err, shown);
        progress.Finish();
        return ok;
    }

    Out.flush();
    Err.flush();
    TSharedBlock block(Count);
    std::vector<pid_t> workers;
    for (size_t w = 0; w < jobs; ++w)
        if (!StartWorker(block, Job, Name, shown != nullptr, workers)) break;
    if (workers.empty()) {
        const bool ok = RunHere(Count, Job, Out, Err, shown);
        progress.Finish();
        return ok;
    }

    bool ok = true;
    while (!workers.empty()) {
        int status = 0;
        // With the progress line shown, look in a few times a second.
        const pid_t pid = ::waitpid(-1, &status, shown != nullptr ? WNOHANG : 0);
        if (pid == 0) {
            shown->Update(block.Shared().Done.load());
            ::usleep(100 * 1000);
            continue;
        }
        if (pid < 0) {
            if (errno == EINTR) continue;
            break;  // no child left to wait for
        }
        const auto found = std::find(workers.begin(), workers.end(), pid);
        if (found == workers.end()) continue;
        workers.erase(found);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) continue;
        // The file the worker was on fails alone; another worker takes its place.
        for (size_t i = 0; i < Count; ++i) {
            if (block.State(i).load() == fsStarted && block.Owner(i).load() == pid) {
                if (shown != nullptr) Err << '\r' << "\x1b[K";
                Err << "quenlix: " << Name(i) << ": " << HowItEnded(status) << '\n' << std::flush;
                block.State(i).store(fsFailed);
                block.Shared().Done.fetch_add(1);
            }
        }
        if (block.Shared().Next.load() < Count) StartWorker(block, Job, Name, shown != nullptr, workers);
    }
    const size_t taken = std::min(block.Shared().Next.load(), Count);
    for (size_t i = 0; i < taken; ++i) {
        const uint8_t state = block.State(i).load();
        // Taken by a worker that died before it marked the file as started.
        if (state == fsWaiting) Err << "quenlix: " << Name(i) << ": its worker stopped\n";
        if (state != fsSucceeded) ok = false;
    }
    // Files no worker got to (the system had no process for a new one) run here.
    for (size_t i = taken; i < Count; ++i) {
        if (!Job(i, Out, Err)) ok = false;
    }
    if (shown != nullptr) shown->Update(Count);
    progress.Finish();
    return ok;
}
