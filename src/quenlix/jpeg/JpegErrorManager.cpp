#include "quenlix/jpeg/JpegErrorManager.h"

#include <cstdlib>
#include <type_traits>

namespace {

TJpegErrorManager& ManagerOf(j_common_ptr cinfo) { return *reinterpret_cast<TJpegErrorManager*>(cinfo->err); }

// The library writes its lines to standard error; ours go to standard output. A
// process without one loses the line and goes on.
void output_message_to_stdout(j_common_ptr cinfo) {
    char line[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, line);
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

static_assert(std::is_standard_layout_v<TJpegErrorManager>, "pub must sit at the start of the record");

TJpegErrorManager::TJpegErrorManager() : armed(false), message{} {
    jpeg_std_error(&pub);
    pub.error_exit = exception_error_exit;
    pub.output_message = output_message_to_stdout;
}

// Not inlined, so that the setjmp frame is this one and holds only trivial locals.
__attribute__((noinline)) void TJpegErrorManager::Run(void (*Body)(void*), void* Context) {
    if (setjmp(jump) == 0) {
        armed = true;
        Body(Context);
        armed = false;
        return;
    }
    armed = false;
    ThrowFailure();
}

void TJpegErrorManager::ThrowFailure() {
    if (pending) {
        std::exception_ptr error = std::move(pending);
        pending = nullptr;
        std::rethrow_exception(error);
    }
    throw EJPEGError(message);
}

void exception_error_exit(j_common_ptr cinfo) {
    TJpegErrorManager& manager = ManagerOf(cinfo);
    (*cinfo->err->output_message)(cinfo);
    (*cinfo->err->format_message)(cinfo, manager.message);
    jpeg_abandon_call(cinfo);
}

void jpeg_keep_stream_exception(j_common_ptr cinfo, std::exception_ptr Error) {
    ManagerOf(cinfo).pending = std::move(Error);
}

void jpeg_abandon_call(j_common_ptr cinfo) {
    TJpegErrorManager& manager = ManagerOf(cinfo);
    jpeg_destroy(cinfo);
    // A library call outside Call has nowhere to return to; carrying on would
    // run the library on a destroyed object.
    if (!manager.armed) std::abort();
    std::longjmp(manager.jump, 1);
}
