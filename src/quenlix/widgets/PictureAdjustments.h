#pragma once
// TPictureAdjustments: what the Qt views (QuenlixWidget, QuenlixImage) show as
// a function of the picture they keep. The view's control shows the kept
// original after, in this order: a quarter-turn rotation, the left-right
// mirror, the top-bottom flip, the control's AdjustImage(saturation, contrast,
// brightness), ToGray, then Invert, each by the control's own operation, so
// the result has exactly their bytes. Values are never accumulated: each
// change composes the shown picture afresh from the original, which stays in
// memory (it shares its pixels with the shown picture while nothing is
// adjusted).
//
// A picture put into the control from outside (control()->LoadFromFile, ...)
// becomes the original at the next change of a value, and the operations that
// change the original itself (ApplyToOriginal) go through the same control.
//
// A large picture that the view shows smoothed is previewed instead: the
// control holds the original turned and flipped (by its own operations: a
// click, not a slider), and the colour adjustments run on a worker on the
// display-sized drawing (TWorkerSmoothing's finish), only the latest values
// while one runs. The exact full-size result is composed when it is asked for
// (Result: image(), save), on a control of its own, and kept until a value
// or the original changes. A layout in which the paint would not smooth on
// the worker (a resize to the picture's size, smoothing off) gets the exact
// result on the control (LayoutChanged).
#include <functional>
#include <memory>
#include <optional>

#include <quenlix/QuenlixExport.h>
#include "quenlix/control/PictureColours.h"
#include "quenlix/control/PictureLayout.h"

namespace quenlix {

class TPicture;
class TQuenlix;
class TWorkerSmoothing;

/// The values, each at its default when nothing is adjusted.
struct TAdjustmentValues {
    int Brightness = 0;  ///< -100 to 100
    int Contrast = 0;    ///< -100 to 100
    int Saturation = 0;  ///< -100 to 100
    bool Gray = false;
    bool Inverted = false;
    bool Mirrored = false;  ///< left to right
    bool Flipped = false;   ///< top to bottom
    int Rotation = 0;       ///< 0, 90, 180 or 270, clockwise

    bool Default() const { return *this == TAdjustmentValues{}; }
    friend bool operator==(const TAdjustmentValues&, const TAdjustmentValues&) = default;
};

class QUENLIX_EXPORT TPictureAdjustments {
public:
    /// Without Worker, every value is composed on the control at full size.
    /// Layout gives the control's layout at the size the view paints it.
    TPictureAdjustments(TQuenlix& Control, TWorkerSmoothing* Worker = nullptr,
                        std::function<TPictureLayout()> Layout = {});
    ~TPictureAdjustments();
    TPictureAdjustments(const TPictureAdjustments&) = delete;
    TPictureAdjustments& operator=(const TPictureAdjustments&) = delete;

    const TAdjustmentValues& Values() const { return FValues; }
    /// Shows the original under Values (levels clamped to -100..100; a rotation
    /// other than 0, 90, 180, 270 keeps the one set). Returns whether any value
    /// changed; the shown picture is composed again only then.
    bool SetValues(TAdjustmentValues Values);

    /// The control's picture as it is now is the new original (a load, an
    /// image set); it is shown under the values.
    void TakeOriginal();
    /// The control's picture was changed by something else than this class:
    /// it becomes the original when a value next changes.
    void PictureChangedOutside() { FStale = true; }
    /// Whether such a change is waiting to be taken.
    bool Stale() const { return FStale; }
    /// The control put its picture back as it was (a load that failed), which
    /// was stale or not as Stale says.
    void PictureRestored(bool Stale) { FStale = Stale; }
    /// Whether the control's picture is being composed now (its change events
    /// belong to this class).
    bool Composing() const { return FComposing; }
    /// Runs Operation on the control holding the original, keeps its result as
    /// the new original and shows that under the values. When Operation
    /// throws, the original stays as it was and the exception goes on.
    void ApplyToOriginal(const std::function<void(TQuenlix&)>& Operation);

    /// The full-size picture shown: the control's own, or composed now when
    /// the control shows a preview. Stays valid until a value or the picture changes.
    const TPicture& Result();
    /// While the control shows a preview: the colour operations its full-size
    /// picture (24 or 32 bits a pixel) lacks, to be run on a copy of it
    /// (ApplyPictureColours gives the control's bytes); else nothing.
    std::optional<TPictureColours> PendingColours() const;
    /// Whether the control shows a preview (the colours only in its drawings).
    bool Previewing() const { return FPreviewing; }
    /// The view's size or display properties changed: a preview the paint
    /// would not show any more is replaced by the exact result.
    void LayoutChanged();

    /// Values as SetValues takes them: levels clamped, a rotation other than
    /// 0, 90, 180 or 270 replaced by Current's.
    static TAdjustmentValues Normalised(TAdjustmentValues Values, const TAdjustmentValues& Current);

private:
    void Compose();
    void ComposeExact();
    bool PreviewFits(const TAdjustmentValues& Values) const;
    void AdoptIfStale();
    void ShowFinish();

    TQuenlix& FControl;
    TWorkerSmoothing* FWorker;
    std::function<TPictureLayout()> FLayout;
    std::unique_ptr<TPicture> FOriginal;
    TAdjustmentValues FValues;
    bool FComposing = false;
    bool FStale = true;       // the control's picture is the original, not yet taken
    bool FShowsOriginal = true;  // the control's picture is the original as is
    bool FPreviewing = false;  // the control holds the geometry only; the colours are in its drawings
    TAdjustmentValues FGeometry;  // while previewing: the turn and flips the control's picture has
    std::unique_ptr<TPicture> FExact;  // Result while previewing, once asked for
};

}  // namespace quenlix
