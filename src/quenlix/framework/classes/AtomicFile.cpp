#include "quenlix/framework/classes/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "quenlix/framework/classes/Exceptions.h"

namespace quenlix {

namespace {

namespace fs = std::filesystem;

// The file a name stands for: a symbolic link is followed (to the end of a
// chain of them), so that the file it points to is written and the link
// stays a link. A name that is no link, or a loop, stands for itself.
fs::path FileNamed(const std::string& FileName) {
    fs::path path(FileName);
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)) || error) return path;
        const fs::path next = fs::read_symlink(path, error);
        if (error) return path;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

[[noreturn]] void CreateFailed(const std::string& FileName, int Error) {
    throw EFCreateError("Cannot create file \"" + FileName + "\". " + std::strerror(Error));
}

// A stream over a file descriptor this writer opened; closes it.
class TDescriptorStream : public TStream {
public:
    explicit TDescriptorStream(int Handle) : FHandle(Handle) {}
    ~TDescriptorStream() override { ::close(FHandle); }
    TDescriptorStream(const TDescriptorStream&) = delete;
    TDescriptorStream& operator=(const TDescriptorStream&) = delete;

    int32_t Read(void* Buffer, int32_t Count) override {
        if (Count <= 0) return 0;
        ssize_t got;
        do got = ::read(FHandle, Buffer, static_cast<size_t>(Count));
        while (got < 0 && errno == EINTR);
        return got < 0 ? -1 : static_cast<int32_t>(got);
    }
    int32_t Write(const void* Buffer, int32_t Count) override {
        if (Count <= 0) return 0;
        ssize_t put;
        do put = ::write(FHandle, Buffer, static_cast<size_t>(Count));
        while (put < 0 && errno == EINTR);
        return put < 0 ? -1 : static_cast<int32_t>(put);
    }
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
        const int whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET
                           : Origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                              : SEEK_END;
        const off_t pos = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
        return pos < 0 ? -1 : static_cast<int64_t>(pos);
    }
    int Handle() const { return FHandle; }

private:
    int FHandle;
};

// Temporary files by name, removed when SIGINT or SIGTERM ends the process
// while they are written: for folders whose file system has no unnamed files.
// The handler only reads fixed slots and calls unlink, which is safe there.
class TPendingFiles {
public:
    static constexpr size_t Slots = 16;
    static constexpr size_t NameBytes = 4096;

    // The slot now holding Name, or Slots when none is free or the name is too long.
    static size_t Add(const std::string& Name) {
        InstallHandlers();
        if (Name.size() >= NameBytes) return Slots;
        for (size_t i = 0; i < Slots; ++i) {
            bool free = false;
            if (!FTaken[i].compare_exchange_strong(free, true)) continue;
            std::memcpy(FNames[i].data(), Name.c_str(), Name.size() + 1);
            FReady[i].store(true);
            return i;
        }
        return Slots;
    }
    static void Remove(size_t Slot) {
        if (Slot >= Slots) return;
        FReady[Slot].store(false);
        FTaken[Slot].store(false);
    }

private:
    static void InstallHandlers() {
        static std::once_flag once;
        std::call_once(once, [] {
            for (int signal : {SIGINT, SIGTERM}) {
                struct sigaction action{};
                action.sa_handler = Handle;
                sigemptyset(&action.sa_mask);
                ::sigaction(signal, &action, &Previous(signal));
            }
        });
    }
    static struct sigaction& Previous(int Signal) {
        static struct sigaction interrupt{}, terminate{};
        return Signal == SIGINT ? interrupt : terminate;
    }
    // Removes the files being written, then does what was done before.
    static void Handle(int Signal) {
        for (size_t i = 0; i < Slots; ++i)
            if (FReady[i].load()) ::unlink(FNames[i].data());
        const struct sigaction& previous = Previous(Signal);
        if (previous.sa_handler == SIG_IGN) return;
        if (previous.sa_handler != SIG_DFL && !(previous.sa_flags & SA_SIGINFO)) {
            previous.sa_handler(Signal);
            return;
        }
        ::signal(Signal, SIG_DFL);
        ::raise(Signal);
    }

    static inline std::array<std::atomic<bool>, Slots> FTaken{};
    static inline std::array<std::atomic<bool>, Slots> FReady{};
    static inline std::array<std::array<char, NameBytes>, Slots> FNames{};
};

// The mode the written file gets: that of the file it replaces, else what the
// process gives new files.
mode_t ModeFor(const fs::path& Target) {
    struct stat existing{};
    if (::stat(Target.c_str(), &existing) == 0) return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// An unnamed file in Folder (O_TMPFILE), which no interruption can leave
// behind; -1 where the file system has none, or where it could not be given
// a name afterwards (linkat needs /proc, or the capability AT_EMPTY_PATH asks).
int UnnamedFile(const fs::path& Folder) {
#ifdef O_TMPFILE
    if (::access("/proc/self/fd", X_OK) != 0 && ::geteuid() != 0) return -1;
    const int fd = ::open(Folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
#endif
    (void)Folder;
    return -1;
}

// Gives the unnamed file Handle a name of Pattern's form (mkstemp's) in its
// folder; false with errno set when it cannot.
bool LinkAs(int Handle, std::string& Pattern) {
    const std::string pattern = Pattern;
    for (int attempt = 0; attempt < 8; ++attempt) {
        // A name no file has: mkstemp's, freed again for the link.
        Pattern = pattern;
        const int fd = ::mkstemp(Pattern.data());
        if (fd < 0) return false;
        ::close(fd);
        ::unlink(Pattern.c_str());
        if (::linkat(Handle, "", AT_FDCWD, Pattern.c_str(), AT_EMPTY_PATH) == 0) return true;
        const std::string self = "/proc/self/fd/" + std::to_string(Handle);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, Pattern.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST) return false;  // else another writer took the name meanwhile
    }
    return false;
}

}  // namespace

void WriteFileAtomically(const std::string& FileName, const std::function<void(TStream& Stream)>& Write) {
    const fs::path target = FileNamed(FileName);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const mode_t mode = ModeFor(target);
    // In the target's folder, so that the rename never crosses file systems.
    std::string temporary = (folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string();

    if (const int unnamed = UnnamedFile(folder); unnamed >= 0) {
        {
            TDescriptorStream stream(unnamed);
            ::fchmod(unnamed, mode);
            Write(stream);
            // Named only once whole, then renamed over the target.
            if (!LinkAs(unnamed, temporary)) CreateFailed(FileName, errno);
        }
        if (std::rename(temporary.c_str(), target.c_str()) != 0) {
            const int error = errno;
            std::remove(temporary.c_str());
            CreateFailed(FileName, error);
        }
        return;
    }

    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) CreateFailed(FileName, errno);
    const size_t slot = TPendingFiles::Add(temporary);
    // mkstemp makes the file private; give it the mode a new file (or the replaced one) would have.
    ::fchmod(fd, mode);
    try {
        {
            TDescriptorStream stream(fd);
            Write(stream);
        }
        if (std::rename(temporary.c_str(), target.c_str()) != 0) CreateFailed(FileName, errno);
    } catch (...) {
        std::remove(temporary.c_str());
        TPendingFiles::Remove(slot);
        throw;
    }
    TPendingFiles::Remove(slot);
}

}  // namespace quenlix
