/*
 * Keeps the position inside its range by sending SetMin, SetMax and SetPosition through SetParams,
 * the one place that clamps, stores and notifies.
 */
#include "quenlix/framework/controls/ScrollBar.h"

#include <algorithm>

#include "quenlix/framework/classes/Exceptions.h"

namespace quenlix {

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
    FWidth = 121;
    FHeight = 16;
    SetTabStop(true);
}

void TScrollBar::SetKind(TScrollBarKind Value) {
    if (FKind == Value) return;
    FKind = Value;
    NativeChanged(ncScrollParams);
}

// Max is raised along with Min so that SetParams does not throw: SetMin(150) on 0 to 100 gives the
// range 150 to 150 and position 150.
void TScrollBar::SetMin(int Value) { SetParams(FPosition, Value, std::max(Value, FMax)); }

void TScrollBar::SetMax(int Value) { SetParams(FPosition, std::min(Value, FMin), Value); }

void TScrollBar::SetPosition(int Value) { SetParams(Value, FMin, FMax); }

void TScrollBar::SetSmallChange(TScrollBarInc Value) {
    FSmallChange = std::clamp(Value, 1, 32767);
    NativeChanged(ncScrollParams);
}

void TScrollBar::SetLargeChange(TScrollBarInc Value) {
    FLargeChange = std::clamp(Value, 1, 32767);
    NativeChanged(ncScrollParams);
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
    // Thrown before any field is stored, so the old range survives.
    if (AMax < AMin) throw EInvalidOperation("Scrollbar property out of range");
    const int position = std::clamp(APosition, AMin, AMax);
    if (position == FPosition && AMin == FMin && AMax == FMax) return;
    const bool moved = position != FPosition;
    FMin = AMin;
    FMax = AMax;
    FPosition = position;
    // All three fields are stored by now, so an OnChange handler reads consistent values.
    NativeChanged(ncScrollParams);
    if (moved) Change();
}

void TScrollBar::Change() {
    if (OnChange) OnChange(this);
}

}  // namespace quenlix
