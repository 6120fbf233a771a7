#pragma once
// The error policy of every libpng object: libpng reports a fatal error by
// calling our error routine, which must not return; it longjmps back to the
// frame that called the library, which then throws.
//
// libpng is C, built without unwind tables, so no C++ exception may cross its
// frames. Every library call that can fail runs through TPngErrorTrap::Call;
// Call's frame and the body it runs hold nothing with a destructor. A stream
// callback that catches an exception keeps it here and reports a libpng error,
// and Call rethrows the stream's exception.
#include <exception>
#include <type_traits>

#include <png.h>

#include "quenlix/framework/classes/Exceptions.h"

namespace quenlix {

class TPngErrorTrap {
public:
    // For png_create_read_struct / png_create_write_struct: this object as the
    // error pointer with these routines.
    static void Error(png_structp Png, png_const_charp Message);
    static void Warning(png_structp Png, png_const_charp Message);

    // Runs Body, which calls the library on Png. A fatal library error throws
    // EInvalidGraphic with Prefix and the library's message; a stream's exception
    // is rethrown as it was.
    template <class F>
    void Call(png_structp Png, F&& Body) {
        Run(Png, &Invoke<std::remove_reference_t<F>>, &Body);
    }

    // For stream callbacks: runs Operation; an exception it raises is kept and
    // the library call in progress abandoned.
    template <class F>
    static void CallStream(png_structp Png, F&& Operation) {
        bool thrown = false;
        try {
            Operation();
        } catch (...) {
            thrown = true;
            Keep(Png, std::current_exception());
        }
        // Outside the handler: jumping out of a catch block would leave the
        // exception marked as being handled.
        if (thrown) png_error(Png, "stream failure");
    }

    const char* Prefix = "Invalid PNG file: ";

private:
    template <class F>
    static void Invoke(void* Body) {
        (*static_cast<F*>(Body))();
    }
    void Run(png_structp Png, void (*Body)(void*), void* Context);
    static void Keep(png_structp Png, std::exception_ptr Error);
    [[noreturn]] void ThrowFailure();

    char FMessage[256] = {};
    std::exception_ptr FPending;
};

}  // namespace quenlix
