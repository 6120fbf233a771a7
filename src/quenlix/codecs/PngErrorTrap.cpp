#include "quenlix/codecs/PngErrorTrap.h"

#include <cstdio>
#include <string>

namespace quenlix {

namespace {
TPngErrorTrap& TrapOf(png_structp Png) { return *static_cast<TPngErrorTrap*>(png_get_error_ptr(Png)); }
}  // namespace

void TPngErrorTrap::Error(png_structp Png, png_const_charp Message) {
    TPngErrorTrap& trap = TrapOf(Png);
    std::snprintf(trap.FMessage, sizeof trap.FMessage, "%s", Message ? Message : "unknown error");
    png_longjmp(Png, 1);
}

// Warnings (a bad ancillary chunk, a wrong CRC in one) let decoding go on quietly.
void TPngErrorTrap::Warning(png_structp, png_const_charp) {}

void TPngErrorTrap::Keep(png_structp Png, std::exception_ptr Error) { TrapOf(Png).FPending = std::move(Error); }

// Not inlined, so that the setjmp frame is this one and holds only trivial locals.
__attribute__((noinline)) void TPngErrorTrap::Run(png_structp Png, void (*Body)(void*), void* Context) {
    if (setjmp(png_jmpbuf(Png)) == 0) {
        Body(Context);
        return;
    }
    ThrowFailure();
}

void TPngErrorTrap::ThrowFailure() {
    if (FPending) {
        std::exception_ptr error = std::move(FPending);
        FPending = nullptr;
        std::rethrow_exception(error);
    }
    throw EInvalidGraphic(std::string(Prefix) + FMessage);
}

}  // namespace quenlix
