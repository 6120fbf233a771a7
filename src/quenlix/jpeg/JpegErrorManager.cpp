#include "quenlix/jpeg/JpegErrorManager.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace quenlix {

// The record the library sees: its standard manager first, then the way back.
struct TJpegErrorManager::TLibraryPart {
    jpeg_error_mgr pub;  // first: the library only knows this part
    TJpegErrorManager* owner;

    static void ErrorExit(j_common_ptr cinfo);
    static void OutputMessage(j_common_ptr cinfo);
};

static_assert(JMSG_LENGTH_MAX <= 200, "the message buffer is smaller than the library's messages");

namespace {
std::atomic<bool> gMessagesToStandardError{false};
}  // namespace

void SendJpegMessagesToStandardError() { gMessagesToStandardError.store(true, std::memory_order_relaxed); }

void WriteJpegMessageLine(const char* Line) {
    std::FILE* out = gMessagesToStandardError.load(std::memory_order_relaxed) ? stderr : stdout;
    std::fputs(Line, out);
    std::fputc('\n', out);
    std::fflush(out);
}

// The library writes its lines to standard error; ours go to standard output. A
// process without one loses the line and goes on.
void TJpegErrorManager::TLibraryPart::OutputMessage(j_common_ptr cinfo) {
    char line[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, line);
    WriteJpegMessageLine(line);
}

// The fatal-error routine: writes the message as one line to standard output,
// destroys the JPEG object and returns to the armed Call, which throws.
void TJpegErrorManager::TLibraryPart::ErrorExit(j_common_ptr cinfo) {
    // The library has no backing store: it asks for one only when its memory
    // limit is too low for the image, and says so in words that name neither.
    const long limit = cinfo->mem != nullptr ? cinfo->mem->max_memory_to_use : 0;
    if (cinfo->err->msg_code == JERR_NO_BACKING_STORE && limit > 0) {
        char text[JMSG_LENGTH_MAX];
        if (limit % (1L << 20) == 0)
            std::snprintf(text, sizeof text, "JPEG image needs more memory than the limit of %ld MB", limit >> 20);
        else
            std::snprintf(text, sizeof text, "JPEG image needs more memory than the limit of %ld bytes", limit);
        Fail(cinfo, text);
    }
    (*cinfo->err->output_message)(cinfo);
    (*cinfo->err->format_message)(cinfo, Of(cinfo).FMessage);
    Abandon(cinfo);
}

TJpegErrorManager::TJpegErrorManager() : FLibrary(std::make_unique<TLibraryPart>()) {
    static_assert(std::is_standard_layout_v<TLibraryPart>, "pub must sit at the start of the record");
    jpeg_std_error(&FLibrary->pub);
    FLibrary->pub.error_exit = TLibraryPart::ErrorExit;
    FLibrary->pub.output_message = TLibraryPart::OutputMessage;
    FLibrary->owner = this;
}

TJpegErrorManager::~TJpegErrorManager() = default;

jpeg_error_mgr* TJpegErrorManager::Library() { return &FLibrary->pub; }

long TJpegErrorManager::Warnings() const { return FLibrary->pub.num_warnings; }

TJpegErrorManager& TJpegErrorManager::Of(j_common_ptr cinfo) {
    return *reinterpret_cast<TLibraryPart*>(cinfo->err)->owner;
}

// Not inlined, so that the setjmp frame is this one and holds only trivial locals.
__attribute__((noinline)) void TJpegErrorManager::Run(void (*Body)(void*), void* Context) {
    if (setjmp(FJump) == 0) {
        FArmed = true;
        Body(Context);
        FArmed = false;
        return;
    }
    FArmed = false;
    ThrowFailure();
}

void TJpegErrorManager::ThrowFailure() {
    if (FPending) {
        std::exception_ptr error = std::move(FPending);
        FPending = nullptr;
        std::rethrow_exception(error);
    }
    throw EJPEGError(FMessage);
}

void TJpegErrorManager::Fail(j_common_ptr cinfo, const char* Message) {
    TJpegErrorManager& manager = Of(cinfo);
    std::snprintf(manager.FMessage, sizeof manager.FMessage, "%s", Message);
    WriteJpegMessageLine(manager.FMessage);
    Abandon(cinfo);
}

void TJpegErrorManager::KeepStreamError(j_common_ptr cinfo, std::exception_ptr Error) {
    Of(cinfo).FPending = std::move(Error);
}

void TJpegErrorManager::Abandon(j_common_ptr cinfo) {
    TJpegErrorManager& manager = Of(cinfo);
    jpeg_destroy(cinfo);
    // A library call outside Call has nowhere to return to; carrying on would
    // run the library on a destroyed object.
    if (!manager.FArmed) std::abort();
    std::longjmp(manager.FJump, 1);
}

}  // namespace quenlix
