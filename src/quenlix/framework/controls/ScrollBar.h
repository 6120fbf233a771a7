#pragma once
// TScrollBar: a native scroll bar. The position always lies within Min..Max;
// OnChange runs once for every change of the position and never when a change
// leaves it where it was. The backend handles the keyboard and the mouse
// natively (arrows by SmallChange, track clicks and page keys by LargeChange,
// Home and End to the ends, dragging continuously) and reports each new
// position through SetPosition.
#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/controls/WinControl.h"

namespace quenlix {

enum TScrollBarKind { sbHorizontal, sbVertical };
using TScrollBarInc = int;  // 1 to 32767

/// A scroll bar with a position between Min and Max, shown as the backend's native one.
class QUENLIX_EXPORT TScrollBar : public TWinControl {
public:
    /// Makes a horizontal scroll bar (0 to 100, position 0) owned by AOwner.
    explicit TScrollBar(TComponent* AOwner);

    /// Horizontal or vertical.
    TScrollBarKind Kind() const { return FKind; }
    /// Sets the direction.
    void SetKind(TScrollBarKind Value);
    /// The lowest position.
    int Min() const { return FMin; }
    /// Sets Min; Max moves up to it when needed and the position is clamped.
    void SetMin(int Value);  // Max moves up to Min when needed; the position is clamped
    /// The highest position.
    int Max() const { return FMax; }
    /// Sets Max; Min moves down to it when needed and the position is clamped.
    void SetMax(int Value);  // Min moves down to Max when needed; the position is clamped
    /// The position, Min to Max.
    int Position() const { return FPosition; }
    /// Moves to Value, clamped to Min..Max; runs Change when it moved.
    void SetPosition(int Value);  // clamped to Min..Max
    /// The step of the arrow buttons (1 to 32767).
    TScrollBarInc SmallChange() const { return FSmallChange; }
    /// Sets the arrow buttons' step.
    void SetSmallChange(TScrollBarInc Value);
    /// The step of a click beside the thumb (1 to 32767).
    TScrollBarInc LargeChange() const { return FLargeChange; }
    /// Sets the page step.
    void SetLargeChange(TScrollBarInc Value);
    /// Sets all three at once; raises EInvalidOperation when AMax < AMin. The
    /// position is clamped to the new range.
    void SetParams(int APosition, int AMin, int AMax);

    /// Runs when the position changes.
    TNotifyEvent OnChange;

protected:
    /// Runs OnChange.
    virtual void Change();

private:
    TScrollBarKind FKind = sbHorizontal;
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    TScrollBarInc FSmallChange = 1;
    TScrollBarInc FLargeChange = 1;
};

}  // namespace quenlix
