// TPicture::LoadFromFile(Name, Options): the load at a wanted size. Declared
// with TPicture; defined here, beside the resampling it ends with.
#include <algorithm>
#include <limits>

#include "quenlix/animation/AnimatedGraphic.h"
#include "quenlix/control/LoadTarget.h"
#include "quenlix/control/Resize.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Picture.h"

namespace quenlix {

namespace {
thread_local TLoadTarget* Current = nullptr;
}  // namespace

namespace {
bool TurnsAQuarter(int Orientation) { return Orientation >= 5 && Orientation <= 8; }

// Brings the bitmap Picture loaded (reduced by the decoder or not) to the size
// the full picture fits the box with.
void FitLoaded(TPicture& Picture, const TLoadTarget& Target, const TLoadOptions& Options) {
    auto* bitmap = dynamic_cast<TBitmap*>(Picture.Graphic());
    if (bitmap == nullptr || bitmap->Empty()) return;
    // The exact size is the full picture's fitted size, whatever the decoder reduced to.
    const bool reduced = Target.FullWidth > 0 && Target.FullHeight > 0;
    const TPoint size = FitInside(reduced ? Target.FullWidth : bitmap->Width(),
                                  reduced ? Target.FullHeight : bitmap->Height(), Options.FitWidth, Options.FitHeight);
    if (size.X == bitmap->Width() && size.Y == bitmap->Height()) return;
    // An animation's other frames stay at full size: the picture becomes the first frame alone.
    DropFrames(bitmap);
    Resize(*bitmap, size.X, size.Y);
}
}  // namespace

int TLoadTarget::ReductionFor(int64_t Width, int64_t Height, int Orientation) const {
    if (Width < 1 || Height < 1 || BoxWidth < 1 || BoxHeight < 1) return 1;
    const bool transposed = TurnsAQuarter(Orientation);
    constexpr int64_t most = std::numeric_limits<int32_t>::max();
    const TPoint fitted = FitInside(static_cast<int32_t>(std::min(Width, most)),
                                    static_cast<int32_t>(std::min(Height, most)), transposed ? BoxHeight : BoxWidth,
                                    transposed ? BoxWidth : BoxHeight);
    for (int d = 8; d > 1; d /= 2) {
        if ((Width + d - 1) / d >= fitted.X && (Height + d - 1) / d >= fitted.Y) return d;
    }
    return 1;
}

int TLoadTarget::Reduce(int64_t Width, int64_t Height, int Orientation) {
    constexpr int64_t most = std::numeric_limits<int32_t>::max();
    const bool transposed = TurnsAQuarter(Orientation);
    FullWidth = static_cast<int32_t>(std::min(transposed ? Height : Width, most));
    FullHeight = static_cast<int32_t>(std::min(transposed ? Width : Height, most));
    return ReductionFor(Width, Height, Orientation);
}

TLoadTarget* CurrentLoadTarget() { return Current; }

TLoadTargetScope::TLoadTargetScope(TLoadTarget& Target) : FPrevious(Current) { Current = &Target; }

TLoadTargetScope::~TLoadTargetScope() { Current = FPrevious; }

void TLoadTarget::Progress(double Fraction) {
    if (!OnProgress) return;
    const double f = std::clamp(Fraction, 0.0, 1.0);
    if (f < Reported + ProgressStep && !(f == 1.0 && Reported < 1.0)) return;
    Reported = f;
    OnProgress(f);
}

void TPicture::LoadFromFile(const std::string& FileName, const TLoadOptions& Options) {
    const bool fits = Options.FitWidth > 0 && Options.FitHeight > 0;
    if (!fits && !Options.Progress) {
        LoadFromFile(FileName);
        return;
    }
    // Without a box nothing is reduced (ReductionFor gives 1); the target carries the progress alone.
    TLoadTarget target{fits ? Options.FitWidth : 0, fits ? Options.FitHeight : 0};
    target.OnProgress = Options.Progress;
    {
        const TLoadTargetScope scope(target);
        LoadFromFile(FileName);
    }
    if (fits) FitLoaded(*this, target, Options);
    target.Progress(1.0);
}

}  // namespace quenlix
