#include "quenlix/framework/classes/AtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "quenlix/framework/classes/Exceptions.h"

namespace quenlix {

void WriteFileAtomically(const std::string& FileName, const std::function<void(TStream& Stream)>& Write) {
    namespace fs = std::filesystem;
    const fs::path target(FileName);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // In the target's folder, so that the rename never crosses file systems.
    std::string temporary = (folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) throw EFCreateError("Cannot create file \"" + FileName + "\". " + std::strerror(errno));
    // mkstemp makes the file private; give it the mode a new file (or the replaced one) would have.
    struct stat existing{};
    if (::stat(FileName.c_str(), &existing) == 0) {
        ::fchmod(fd, existing.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    ::close(fd);
    try {
        {
            TFileStream stream(temporary, fmCreate);
            Write(stream);
        }
        if (std::rename(temporary.c_str(), FileName.c_str()) != 0)
            throw EFCreateError("Cannot create file \"" + FileName + "\". " + std::strerror(errno));
    } catch (...) {
        std::remove(temporary.c_str());
        throw;
    }
}

}  // namespace quenlix
