#pragma once
// TControl: the base of every control, with or without a window of its own.
//
// Invalidate marks a control's rectangle for the next paint; Repaint paints it at
// once. (GraphicControl.h and WinControl.h hold the two kinds.)
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QuenlixExport.h"
#include "framework/classes/Events.h"
#include "framework/classes/Object.h"
#include "framework/graphics/BitmapImage.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Types.h"

namespace quenlix {

class TWinControl;
class TPopupMenu;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
// Text alignment of labels and panels.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
// A form's border; panels use the first two (bsNone, bsSingle).
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;
enum TControlStyleFlag : unsigned {
    csAcceptsControls = 1u << 0,
    csCaptureMouse = 1u << 1,
    csClickEvents = 1u << 2,
    csFramed = 1u << 3,
    csSetCaption = 1u << 4,
    csOpaque = 1u << 5,
    csDoubleClicks = 1u << 6,
    csReplicatable = 1u << 7,
};
using TControlStyle = unsigned;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
using TShiftState = unsigned;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

enum TCursor : int {
    crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSize = -22,
    crDrag = -12, crNoDrop = -13, crHourGlass = -11, crHandPoint = -21
};
enum TDragMode { dmManual, dmAutomatic };

class QUENLIX_EXPORT TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    int32_t Left() const { return FLeft; }
    int32_t Top() const { return FTop; }
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    void SetLeft(int32_t Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(int32_t Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(int32_t Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(int32_t Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
    TRect BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    // What the control paints on its parent: its bounds, or more when its
    // content may reach beyond them (a label's text wider than the label).
    virtual TRect PaintRect() const { return BoundsRect(); }
    virtual TRect ClientRect() const { return {0, 0, FWidth, FHeight}; }

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool Value);
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);

    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
    void IncludeStyle(TControlStyle Flags) { FControlStyle |= Flags; }
    void ExcludeStyle(TControlStyle Flags) { FControlStyle &= ~Flags; }

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    TFont* Font() { return &FFont; }
    const TFont* Font() const { return &FFont; }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value) { FParentFont = Value; }

    const std::string& Caption() const { return FCaption; }
    virtual void SetCaption(const std::string& Value);
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& Value) { FHint = Value; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value) { FShowHint = Value; }
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value) { FParentShowHint = Value; }
    TCursor DragCursor() const { return FDragCursor; }
    void SetDragCursor(TCursor Value) { FDragCursor = Value; }
    TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode Value) { FDragMode = Value; }
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value) { FPopupMenu = Value; }

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* Value);

    // Marks the control's rectangle for the next paint of its parent.
    virtual void Invalidate();
    // Paints the control at once (an opaque one alone, otherwise with the
    // background under it) and shows the result.
    virtual void Repaint();
    void Update();

    // Mouse input, in the control's own coordinates (the backend calls these).
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void Click();
    virtual void DblClick();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    std::function<void(TObject* Sender, TObject* Source, int X, int Y)> OnDragDrop;
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, int State, bool& Accept)> OnDragOver;
    std::function<void(TObject* Sender, TObject* Target, int X, int Y)> OnEndDrag;
    std::function<void(TObject* Sender, TObject*& DragObject)> OnStartDrag;

    // Drawing of a graphic control on the parent's surface (see TWinControl::PaintRegion).
    virtual bool IsGraphic() const { return false; }
    virtual void PaintOn(TBitmapImage& Surface, const TRect& Clip) { (void)Surface; (void)Clip; }

    // Called when the bounds change (a windowed control resizes its surface).
    virtual void BoundsChanged() {}
    // The palette for the control, when it has one (TQuenlix offers its bitmap's).
    virtual HPALETTE GetPalette() { return nullptr; }

protected:
    friend class TWinControl;
    int32_t FLeft = 0;
    int32_t FTop = 0;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    TAlign FAlign = alNone;
    TControlStyle FControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
    TColor FColor = clBtnFace;
    bool FParentColor = false;
    TFont FFont;
    bool FParentFont = true;
    std::string FCaption;
    std::string FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TCursor FDragCursor = crDrag;
    TDragMode FDragMode = dmManual;
    TPopupMenu* FPopupMenu = nullptr;
    TWinControl* FParent = nullptr;
    bool FMouseDown = false;
};

}  // namespace quenlix
