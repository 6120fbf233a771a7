#pragma once
// Writing a file so that a reader never sees it half written: the bytes go to a
// temporary file beside it, which is renamed over the target only once Write
// has finished. If anything fails, the temporary file is removed and an
// existing target keeps its old contents. The temporary file has no name until
// it is whole (O_TMPFILE, then linkat) where the file system allows, so an
// interruption leaves nothing behind; elsewhere it is removed when SIGINT or
// SIGTERM ends the process (the handlers are installed at the first such
// write, and then do what was done before). A target that is a symbolic link
// is followed: the file it points to is written, through a temporary file
// beside that file, and the link stays.
#include <functional>
#include <string>

#include "quenlix/framework/classes/Stream.h"

namespace quenlix {

// Raises EFCreateError when the temporary file cannot be made or renamed, and
// lets any exception out of Write through. A replaced file keeps its
// permissions; a new one gets those the process gives new files.
void WriteFileAtomically(const std::string& FileName, const std::function<void(TStream& Stream)>& Write);

}  // namespace quenlix
