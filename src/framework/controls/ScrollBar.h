#pragma once
// TScrollBar: a native scroll bar. The position always lies within Min..Max;
// OnChange runs once for every change of the position and never when a change
// leaves it where it was. The backend handles the keyboard and the mouse
// natively (arrows by SmallChange, track clicks and page keys by LargeChange,
// Home and End to the ends, dragging continuously) and reports each new
// position through SetPosition.
#include "QuenlixExport.h"
#include "framework/controls/WinControl.h"

namespace quenlix {

enum TScrollBarKind { sbHorizontal, sbVertical };
using TScrollBarInc = int;  // 1 to 32767

class QUENLIX_EXPORT TScrollBar : public TWinControl {
public:
    explicit TScrollBar(TComponent* AOwner);

    TScrollBarKind Kind() const { return FKind; }
    void SetKind(TScrollBarKind Value);
    int Min() const { return FMin; }
    void SetMin(int Value);  // Max moves up to Min when needed; the position is clamped
    int Max() const { return FMax; }
    void SetMax(int Value);  // Min moves down to Max when needed; the position is clamped
    int Position() const { return FPosition; }
    void SetPosition(int Value);  // clamped to Min..Max
    TScrollBarInc SmallChange() const { return FSmallChange; }
    void SetSmallChange(TScrollBarInc Value);
    TScrollBarInc LargeChange() const { return FLargeChange; }
    void SetLargeChange(TScrollBarInc Value);
    // Sets all three at once; raises EInvalidOperation when AMax < AMin. The
    // position is clamped to the new range.
    void SetParams(int APosition, int AMin, int AMax);

    TNotifyEvent OnChange;

protected:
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
