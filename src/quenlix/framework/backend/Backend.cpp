/*
 * Keeps the one pointer to the installed backend, which is never null, and draws timer ids from a
 * shared counter.
 */
#include "quenlix/framework/backend/Backend.h"

#include <atomic>

#include "quenlix/framework/backend/HeadlessBackend.h"
#include "quenlix/framework/graphics/Canvas.h"

namespace quenlix {

namespace {
THeadlessBackend& Headless() {
    static THeadlessBackend headless;
    return headless;
}

TBackend*& Current() {
    static TBackend* current = &Headless();
    return current;
}
}  // namespace

TBackend* SetBackend(TBackend* Value) {
    TBackend* previous = Current();
    // Installed first, since the next two lines read the colours and the renderer from it.
    Current() = Value != nullptr ? Value : &Headless();
    SetSystemColors(Current()->SystemColors());
    SetTextRenderer(Current()->TextRenderer());
    return previous;
}

TBackend& Backend() { return *Current(); }

TTimerId TBackend::NewTimerId() {
    static std::atomic<TTimerId> last{0};
    return ++last;
}

}  // namespace quenlix
