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
#include <csetjmp>
#include <cstdio>
#include <exception>
#include <type_traits>

#include <jpeglib.h>

#include "quenlix/jpeg/EJPEGError.h"

struct TJpegErrorManager {
    jpeg_error_mgr pub;  // first: the library only knows this part
    jmp_buf jump;
    bool armed;  // a Call is in progress, so jump is valid
    char message[JMSG_LENGTH_MAX];
    std::exception_ptr pending;  // thrown by a stream inside a callback

    TJpegErrorManager();
    TJpegErrorManager(const TJpegErrorManager&) = delete;
    TJpegErrorManager& operator=(const TJpegErrorManager&) = delete;

    // Runs Body, which calls the library. When the library call ends by a fatal
    // error, the object has been destroyed and this throws EJPEGError with the
    // library's message, or rethrows the exception a stream raised in a callback.
    // Body must hold nothing with a destructor (capture by reference).
    template <class F>
    void Call(F&& Body) {
        Run(&Invoke<std::remove_reference_t<F>>, &Body);
    }

private:
    template <class F>
    static void Invoke(void* Body) {
        (*static_cast<F*>(Body))();
    }
    void Run(void (*Body)(void*), void* Context);
    [[noreturn]] void ThrowFailure();
};

// Writes one line where the library's warnings go (standard output).
void jpeg_message_line(const char* Line);

// The fatal-error routine: writes the message as one line to standard output,
// destroys the JPEG object and returns to the armed Call, which throws.
[[noreturn]] void exception_error_exit(j_common_ptr cinfo);

// Ends the library call in progress as a fatal error with Message (our own text,
// not one of the library's table), written to standard output like the library's.
[[noreturn]] void jpeg_fail_with(j_common_ptr cinfo, const char* Message);

// For the data source and destination routines: runs a stream operation. An
// exception it raises is kept, the JPEG object destroyed and the library call in
// progress abandoned; the armed Call rethrows it.
template <class F>
void jpeg_call_stream(j_common_ptr cinfo, F&& Operation);

// Implementation details of jpeg_call_stream.
void jpeg_keep_stream_exception(j_common_ptr cinfo, std::exception_ptr Error);
[[noreturn]] void jpeg_abandon_call(j_common_ptr cinfo);

template <class F>
void jpeg_call_stream(j_common_ptr cinfo, F&& Operation) {
    bool thrown = false;
    try {
        Operation();
    } catch (...) {
        thrown = true;
        jpeg_keep_stream_exception(cinfo, std::current_exception());
    }
    // Outside the handler: jumping out of a catch block would leave the exception
    // marked as being handled.
    if (thrown) jpeg_abandon_call(cinfo);
}
