// Arbitrary bytes through the ICO reader; an icon that loads is drawn stretched,
// clipped and mirrored, saved and read again.
#include <cstdint>
#include <cstdlib>

#include "FuzzLimits.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/graphics/Canvas.h"
#include "quenlix/framework/graphics/Icon.h"

using namespace quenlix;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LowerPictureLimitsForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TMemoryStream input;
    if (Size != 0) input.WriteBuffer(Data, static_cast<int64_t>(Size));
    input.SetPosition(0);
    TIcon icon;
    try {
        icon.LoadFromStream(input);
    } catch (const Exception&) {
        return 0;
    }

    // Nothing is caught from here on, so an exception while drawing, saving or reloading an icon
    // that loaded ends the run as a crash.
    TBitmapImage target(7, 5, pf24bit);
    target.Fill(0x808080);
    TImageCanvas canvas(&target);
    // Seven wide and eleven high from (-1, -2), this overruns the 7 by 5 target at the left, top
    // and bottom.
    canvas.StretchDraw(Rect(-1, -2, 6, 9), &icon);
    // Right and bottom come before left and top, so this draw is mirrored both ways.
    canvas.StretchDraw(Rect(6, 4, 0, 0), &icon);
    canvas.Draw(3, 2, &icon);

    TMemoryStream saved;
    icon.SaveToStream(saved);
    saved.SetPosition(0);
    TIcon again;
    again.LoadFromStream(saved);  // must not throw
    // Only the size is compared, so changed pixels would pass.
    if (again.Width() != icon.Width() || again.Height() != icon.Height()) std::abort();
    return 0;
}
