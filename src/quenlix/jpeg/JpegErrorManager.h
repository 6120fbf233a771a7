#pragma once
// The error policy of every JPEG object: libjpeg's standard error manager with
// its fatal-error routine replaced, so that a fatal error ends the operation with
// an exception instead of ending the process.
//
// libjpeg is C and is built without unwind tables, so no C++ exception may cross
// its frames. Every library call that can fail runs through TJpegErrorManager::Call,
// which arms a setjmp; the fatal routine (or a stream callback that caught an
// exception) destroys the JPEG object and longjmps back there, and Call throws.
// Frames that can be skipped by that longjmp (Call's own frame, the body it runs,
// the library and its callbacks) hold nothing with a destructor.
//
// libjpeg's own types are only named here, never defined: its header stays in
// the adapters' source files.
#include <csetjmp>
#include <exception>
#include <memory>
#include <type_traits>

#include "quenlix/jpeg/EJPEGError.h"
#include "quenlix/jpeg/JpegMessages.h"

struct jpeg_common_struct;
struct jpeg_error_mgr;

namespace quenlix {

class TJpegErrorManager {
public:
    TJpegErrorManager();
    ~TJpegErrorManager();
    TJpegErrorManager(const TJpegErrorManager&) = delete;
    TJpegErrorManager& operator=(const TJpegErrorManager&) = delete;

    // The library's part of the manager: what a JPEG object's err must point
    // to, from before it is created.
    jpeg_error_mgr* Library();
    // How many warnings the library gave (it writes only the first).
    long Warnings() const;

    // Runs Body, which calls the library. When the library call ends by a fatal
    // error, the object has been destroyed and this throws EJPEGError with the
    // message, or rethrows the exception a stream raised in a callback.
    // Body must hold nothing with a destructor (capture by reference).
    template <class F>
    void Call(F&& Body) {
        Run(&Invoke<std::remove_reference_t<F>>, &Body);
    }

    // For the library's callbacks. Fail ends the call in progress as a fatal
    // error with Message (our own text, not one of the library's table),
    // written to standard output like the library's. KeepStreamError keeps
    // what a stream threw, for Call to rethrow; Abandon then ends the call.
    [[noreturn]] static void Fail(jpeg_common_struct* cinfo, const char* Message);
    static void KeepStreamError(jpeg_common_struct* cinfo, std::exception_ptr Error);
    [[noreturn]] static void Abandon(jpeg_common_struct* cinfo);

private:
    struct TLibraryPart;

    template <class F>
    static void Invoke(void* Body) {
        (*static_cast<F*>(Body))();
    }
    void Run(void (*Body)(void*), void* Context);
    [[noreturn]] void ThrowFailure();
    static TJpegErrorManager& Of(jpeg_common_struct* cinfo);

    static constexpr int MessageSize = 200;  // libjpeg's JMSG_LENGTH_MAX

    std::unique_ptr<TLibraryPart> FLibrary;
    std::jmp_buf FJump;
    bool FArmed = false;  // a Call is in progress, so FJump is valid
    char FMessage[MessageSize] = {};
    std::exception_ptr FPending;  // thrown by a stream inside a callback
};

// Writes one line where the library's warnings go (standard output unless a
// program chose standard error with SendJpegMessagesToStandardError).
void WriteJpegMessageLine(const char* Line);

// For the data source and destination routines: runs a stream operation. An
// exception it raises is kept, the JPEG object destroyed and the library call in
// progress abandoned; the armed Call rethrows it.
template <class F>
void RunStreamOperation(jpeg_common_struct* cinfo, F&& Operation) {
    bool thrown = false;
    try {
        Operation();
    } catch (...) {
        thrown = true;
        TJpegErrorManager::KeepStreamError(cinfo, std::current_exception());
    }
    // Outside the handler: jumping out of a catch block would leave the exception
    // marked as being handled.
    if (thrown) TJpegErrorManager::Abandon(cinfo);
}

}  // namespace quenlix
