#pragma once
// TControl: the base of every control, with or without a window of its own.
//
// Invalidate marks a control's rectangle for the next paint; Repaint paints it at
// once. (GraphicControl.h and WinControl.h hold the two kinds.)
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/backend/Backend.h"
#include "quenlix/framework/classes/Events.h"
#include "quenlix/framework/classes/Object.h"
#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/framework/graphics/Canvas.h"
#include "quenlix/framework/graphics/Color.h"
#include "quenlix/framework/graphics/Font.h"
#include "quenlix/framework/graphics/Types.h"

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

/// The base of every control: bounds, visibility, colour, font, caption, hints, mouse events and painting.
class QUENLIX_EXPORT TControl : public TComponent {
public:
    /// Makes a control owned by AOwner (which frees it), with no parent yet.
    explicit TControl(TComponent* AOwner);
    /// Takes the control off its parent.
    ~TControl() override;

    /// Left edge, in the parent's client coordinates.
    int32_t Left() const { return FLeft; }
    /// Top edge, in the parent's client coordinates.
    int32_t Top() const { return FTop; }
    /// Width in pixels.
    int32_t Width() const { return FWidth; }
    /// Height in pixels.
    int32_t Height() const { return FHeight; }
    /// Moves the left edge (through SetBounds).
    void SetLeft(int32_t Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    /// Moves the top edge (through SetBounds).
    void SetTop(int32_t Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    /// Changes the width (through SetBounds).
    void SetWidth(int32_t Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    /// Changes the height (through SetBounds).
    void SetHeight(int32_t Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    /// Moves and sizes the control at once, repainting what changed.
    virtual void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
    /// The bounds as a rectangle in the parent's coordinates.
    TRect BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    /// What the control paints on its parent: its bounds, or more when its
    /// content may reach beyond them (a label's text wider than the label).
    virtual TRect PaintRect() const { return BoundsRect(); }
    /// The client area in the control's own coordinates.
    virtual TRect ClientRect() const { return {0, 0, FWidth, FHeight}; }

    /// Whether the control is shown.
    bool Visible() const { return FVisible; }
    /// Shows or hides the control.
    virtual void SetVisible(bool Value);
    /// Whether the control takes mouse input.
    bool Enabled() const { return FEnabled; }
    /// Enables or disables the control.
    virtual void SetEnabled(bool Value);
    /// How the control is placed in its parent's client area.
    TAlign Align() const { return FAlign; }
    /// Sets the alignment and lays out the parent's children anew.
    void SetAlign(TAlign Value);

    /// The control's style flags (TControlStyleFlag values ORed).
    TControlStyle ControlStyle() const { return FControlStyle; }
    /// Replaces the style flags.
    void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
    /// Adds style flags.
    void IncludeStyle(TControlStyle Flags) { FControlStyle |= Flags; }
    /// Removes style flags.
    void ExcludeStyle(TControlStyle Flags) { FControlStyle &= ~Flags; }

    /// Background colour.
    TColor Color() const { return FColor; }
    /// Sets the background colour (the parent's no longer applies) and invalidates.
    void SetColor(TColor Value);
    /// Whether the control takes its parent's colour.
    bool ParentColor() const { return FParentColor; }
    /// Makes the control take (or stop taking) its parent's colour.
    void SetParentColor(bool Value);
    /// The font of the control's text.
    TFont* Font() { return &FFont; }
    /// The font of the control's text.
    const TFont* Font() const { return &FFont; }
    /// Whether the control takes its parent's font.
    bool ParentFont() const { return FParentFont; }
    /// Makes the control take (or stop taking) its parent's font.
    void SetParentFont(bool Value) { FParentFont = Value; }

    /// The text the control shows (a form's title, a button's label).
    const std::string& Caption() const { return FCaption; }
    /// Sets the caption and invalidates the control.
    virtual void SetCaption(const std::string& Value);
    /// Hint text, for tooltips.
    const std::string& Hint() const { return FHint; }
    /// Sets the hint text.
    void SetHint(const std::string& Value) { FHint = Value; }
    /// Whether the hint is shown as a tooltip.
    bool ShowHint() const { return FShowHint; }
    /// Turns the tooltip on or off.
    void SetShowHint(bool Value) { FShowHint = Value; }
    /// Whether ShowHint follows the parent.
    bool ParentShowHint() const { return FParentShowHint; }
    /// Makes ShowHint follow (or stop following) the parent.
    void SetParentShowHint(bool Value) { FParentShowHint = Value; }
    /// The cursor while something is dragged over the control.
    TCursor DragCursor() const { return FDragCursor; }
    /// Sets the drag cursor.
    void SetDragCursor(TCursor Value) { FDragCursor = Value; }
    /// Whether dragging starts by itself or by a call.
    TDragMode DragMode() const { return FDragMode; }
    /// Sets the drag mode.
    void SetDragMode(TDragMode Value) { FDragMode = Value; }
    /// The menu shown on a right click (nullptr: none).
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    /// Sets the right-click menu.
    void SetPopupMenu(TPopupMenu* Value) { FPopupMenu = Value; }

    /// The windowed control this one is painted on (nullptr: none).
    TWinControl* Parent() const { return FParent; }
    /// Moves the control into another parent (nullptr: takes it out).
    virtual void SetParent(TWinControl* Value);

    /// Marks the control's rectangle for the next paint of its parent.
    virtual void Invalidate();
    /// Paints the control at once (an opaque one alone, otherwise with the
    /// background under it) and shows the result.
    virtual void Repaint();
    /// Runs the paints that are pending for the control's window.
    void Update();

    /// One-shot timers for the control (an animation's frames), on the event
    /// loop that shows it: the parent's, and the backend's for a control
    /// without a parent. A parent that lives on another loop (the host inside a
    /// Qt widget) gives its own. Stop a timer through the control that started it.
    virtual TTimerId StartTimer(int32_t Milliseconds, std::function<void()> OnTimeout);
    /// Cancels a timer StartTimer gave out; one that has fired, or an unknown one, is ignored.
    virtual void StopTimer(TTimerId Timer);

    /// Mouse input, in the control's own coordinates (the backend calls these).
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    /// A mouse move over the control; raises OnMouseMove.
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    /// A button released; raises OnMouseUp, then Click when a left press that began on the enabled control ends on it.
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    /// Raises OnClick.
    virtual void Click();
    /// Raises OnDblClick.
    virtual void DblClick();

    /// A click (button pressed and released over the control).
    TNotifyEvent OnClick;
    /// A double click.
    TNotifyEvent OnDblClick;
    /// A mouse button pressed, in the control's coordinates.
    TMouseEvent OnMouseDown;
    /// The mouse moved over the control.
    TMouseMoveEvent OnMouseMove;
    /// A mouse button released.
    TMouseEvent OnMouseUp;
    /// Something was dropped on the control.
    std::function<void(TObject* Sender, TObject* Source, int X, int Y)> OnDragDrop;
    /// Something is dragged over the control; the handler sets Accept.
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, int State, bool& Accept)> OnDragOver;
    /// A drag from this control ended.
    std::function<void(TObject* Sender, TObject* Target, int X, int Y)> OnEndDrag;
    /// A drag from this control starts; the handler may supply the drag object.
    std::function<void(TObject* Sender, TObject*& DragObject)> OnStartDrag;

    /// Drawing of a graphic control on the parent's surface (see TWinControl::PaintRegion).
    virtual bool IsGraphic() const { return false; }
    /// Paints a graphic control on its parent's Surface within Clip.
    virtual void PaintOn(TBitmapImage& Surface, const TRect& Clip) { (void)Surface; (void)Clip; }

    /// Called when the bounds change (a windowed control resizes its surface).
    virtual void BoundsChanged() {}
    /// The palette for the control, when it has one (TQuenlix offers its bitmap's).
    virtual HPALETTE GetPalette() { return nullptr; }

protected:
    friend class TWinControl;
    /// Left edge.
    int32_t FLeft = 0;
    /// Top edge.
    int32_t FTop = 0;
    /// Width.
    int32_t FWidth = 0;
    /// Height.
    int32_t FHeight = 0;
    /// Visible.
    bool FVisible = true;
    /// Enabled.
    bool FEnabled = true;
    /// Align.
    TAlign FAlign = alNone;
    /// ControlStyle.
    TControlStyle FControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
    /// Color.
    TColor FColor = clBtnFace;
    /// ParentColor.
    bool FParentColor = false;
    /// Font.
    TFont FFont;
    /// ParentFont.
    bool FParentFont = true;
    /// Caption.
    std::string FCaption;
    /// Hint.
    std::string FHint;
    /// ShowHint.
    bool FShowHint = false;
    /// ParentShowHint.
    bool FParentShowHint = true;
    /// DragCursor.
    TCursor FDragCursor = crDrag;
    /// DragMode.
    TDragMode FDragMode = dmManual;
    /// PopupMenu.
    TPopupMenu* FPopupMenu = nullptr;
    /// Parent.
    TWinControl* FParent = nullptr;
    /// Whether the left button went down on the control and is not yet released.
    bool FMouseDown = false;
};

}  // namespace quenlix
