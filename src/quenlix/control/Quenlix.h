#pragma once
// TQuenlix: an image control. It shows a picture by a scale style, centred,
// framed, with a transparent key colour; changes its pixels through a 24-bit
// pixel access buffer; draws histograms; and loads JPEG files itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/controls/GraphicControl.h"
#include "quenlix/framework/gdi/GdiTypes.h"
#include "quenlix/framework/graphics/Types.h"
#include "quenlix/framework/classes/Events.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/control/PixelBuffer.h"
#include "quenlix/pixelops/Rotation.h"

namespace quenlix {

class TAnimationPlayer;
class TSmoothedDrawing;
class TZoomedDrawing;

/// How the picture is laid out in the control: own size, fitted keeping its
/// proportions, stretched both ways, across only, down only.
enum TScaleStyle : uint8_t { ssNormal, ssScale, ssStretchXY, ssStretchX, ssStretchY };
using Interval100 = uint8_t;  ///< 0 to 100

/// The image control (see docs/guide.md). Every pixel operation reads the
/// picture's bitmap as 24-bit pixels, changes them and writes them back.
class QUENLIX_EXPORT TQuenlix : public TGraphicControl {
public:
    /// A 105 x 105 control with an empty picture; AOwner (may be nullptr) frees it.
    explicit TQuenlix(TComponent* AOwner);
    ~TQuenlix() override;

    // Published properties.
    /// The control takes the picture's size (plus 2 with Border). Default false.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);  ///< runs PictureChanged on every assignment
    /// A black one-pixel frame; the picture uses the inside. Default false.
    bool Border() const { return FBorder; }
    /// Sets Border; the layout follows.
    void SetBorder(bool Value);
    /// Centre the drawn picture. Default false.
    bool Center() const { return FCenter; }
    /// Sets Center; the layout follows.
    void SetCenter(bool Value);
    /// The control covers its background. Default false.
    bool ForceOpaque() const { return FForceOpaque; }
    /// Sets ForceOpaque; the layout follows.
    void SetForceOpaque(bool Value);
    /// ssScale may enlarge a smaller picture. Default false.
    bool OverSize() const { return FOverSize; }
    /// Sets OverSize; the layout follows.
    void SetOverSize(bool Value);
    /// The picture shown and worked on, owned by the control.
    TPicture* Picture() const { return FPicture.get(); }
    /// Copies Value into the control's own picture.
    void SetPicture(const TPicture* Value);
    /// Moves the control into another parent; a playing animation goes on with
    /// the new parent's timers.
    void SetParent(TWinControl* Value) override;
    /// The layout of the picture. Default ssNormal.
    TScaleStyle ScaleStyle() const { return FScaleStyle; }
    /// Sets ScaleStyle; the layout follows.
    void SetScaleStyle(TScaleStyle Value);
    /// The scaled picture's bottom-left colour is drawn in clBtnFace. Default false.
    bool Transparent() const { return FTransparent; }
    /// Sets Transparent; the layout follows.
    void SetTransparent(bool Value);
    /// A picture drawn smaller than its size is area-averaged, one drawn larger
    /// interpolated bilinearly, with straight alpha weighted (SmoothStretch.h);
    /// off, rows and columns are dropped or repeated. The transparent key colour
    /// is always matched on picked pixels. Default false.
    bool Smooth() const { return FSmooth; }
    /// Sets Smooth and repaints.
    void SetSmooth(bool Value);
    /// A smoothed drawing of the picture made ahead of the paint (on the thread
    /// that loaded the picture, say): Pixels is the part inside Visible (the
    /// client area) of the image Source resampled into Rect, as the paint makes
    /// it with Smooth on. The paint draws it instead of resampling while the
    /// picture's pixels, the place and the size stay the same; the paint
    /// keeps its own drawings so too. Ignored unless the picture's bitmap holds Source.
    void KeepSmoothed(const TBitmapImage* Source, const TRect& Rect, const TRect& Visible,
                      std::shared_ptr<TBitmapImage> Pixels);
    /// Lets a host make the smoothed drawings elsewhere (the Qt widget: on a
    /// worker thread, for large pictures). A paint that holds no drawing for
    /// the picture, place and size it paints calls Deferral with the bitmap,
    /// the rectangle it is drawn into and the visible part (the client area)
    /// before resampling; when that returns true the paint draws instead the
    /// previous drawing of the same pixels stretched to the new place (when
    /// it shows the whole picture) or the picture unsmoothed, and the host
    /// hands the drawing over with
    /// KeepSmoothed and invalidates the control. Unset (the default), the
    /// paint resamples itself.
    void SetSmoothingDeferral(
        std::function<bool(const TBitmap& Bitmap, const TRect& Rect, const TRect& Visible)> Deferral);

    /// JPEG direct loading: libjpeg's block smoothing. Default false.
    bool BlockSmoothing() const { return FBlockSmoothing; }
    /// Sets BlockSmoothing.
    void SetBlockSmoothing(bool Value) { FBlockSmoothing = Value; }
    /// JPEG direct loading: 0-12 decode at 1/8, 13-25 at 1/4, 26-50 at 1/2, else full size. Default 100.
    Interval100 ScaleRatio() const { return FScaleRatio; }
    /// Sets ScaleRatio (above 100: 100).
    void SetScaleRatio(Interval100 Value) { FScaleRatio = Value > 100 ? 100 : Value; }
    /// JPEG direct loading: repaint every 32 decoded rows. Default false.
    bool ShowProgress() const { return FShowProgress; }
    /// Sets ShowProgress.
    void SetShowProgress(bool Value) { FShowProgress = Value; }
    /// Stored only (default false), as are Optimize (true), Quality (80) and Smoothing (0).
    bool ForceGray() const { return FForceGray; }
    /// Sets ForceGray.
    void SetForceGray(bool Value) { FForceGray = Value; }
    /// Stored only. Default true.
    bool Optimize() const { return FOptimize; }
    /// Sets Optimize.
    void SetOptimize(bool Value) { FOptimize = Value; }
    /// Stored only. Default 80.
    Interval100 Quality() const { return FQuality; }
    /// Sets Quality (above 100: 100).
    void SetQuality(Interval100 Value) { FQuality = Value > 100 ? 100 : Value; }
    /// Stored only. Default 0.
    Interval100 Smoothing() const { return FSmoothing; }
    /// Sets Smoothing (above 100: 100).
    void SetSmoothing(Interval100 Value) { FSmoothing = Value > 100 ? 100 : Value; }
    /// JPEG loading by the control: bring the picture upright by its EXIF
    /// orientation, convert it from its embedded ICC profile to sRGB. Off by
    /// default; the file's segments are read only while one is on.
    bool ApplyOrientation() const { return FApplyOrientation; }
    /// Sets ApplyOrientation.
    void SetApplyOrientation(bool Value) { FApplyOrientation = Value; }
    /// JPEG loading by the control: convert the picture from its embedded ICC profile to sRGB. Default false.
    bool ApplyColorProfile() const { return FApplyColorProfile; }
    /// Sets ApplyColorProfile.
    void SetApplyColorProfile(bool Value) { FApplyColorProfile = Value; }

    // Zoom and view centre.
    /// Smallest zoom: 64 picture pixels across per control pixel.
    static constexpr double MinZoom = 1.0 / 64;
    /// Largest zoom: a picture pixel drawn as a block of 64 x 64 control pixels.
    static constexpr double MaxZoom = 64.0;
    /// Control (device) pixels per picture pixel. 0 (the default) lays the
    /// picture out by ScaleStyle, Center and the rest as before; above 0 the
    /// picture is drawn at that scale around ViewCenter, and Center, OverSize
    /// and ScaleStyle do not apply (Border, Transparent and Smooth do). Zoom 1
    /// is one picture pixel per control pixel; the Qt widget and item size
    /// the control in device pixels, so zoom 1 is true 100 % on a screen with
    /// devicePixelRatio 2 too.
    ///
    /// Drawing at Zoom above 0 resamples only the part inside the client
    /// area. At 1 it copies the picture's pixels; above 1 each picture pixel
    /// is a block (nearest), whatever Smooth says; below 1 with Smooth on,
    /// area-averaged (straight alpha weighted, SmoothStretch.h) from a
    /// pyramid of halved levels of the picture kept until its pixels change;
    /// below 1 with Smooth off, picked pixels, as at Zoom 0.
    double Zoom() const { return FZoom; }
    /// Sets Zoom: 0, or clamped into MinZoom..MaxZoom; negative or not a
    /// number raises ERangeError (Zoom unchanged). Keeps ViewCenter (clamped);
    /// from Zoom 0 the view starts at the picture's middle, or at the centre
    /// set by SetViewCenter since. Repaints; OnViewChange runs when Zoom or
    /// ViewCenter changed.
    void SetZoom(double Value);
    /// The point of the picture, in picture pixels, shown at the middle of
    /// the control's inner area (inside the border). Clamped so the picture
    /// leaves no more empty space than needed: along an axis where the zoomed
    /// picture is not larger than the inner area, the picture's middle
    /// (centred); else kept within [half the inner area / Zoom, picture size -
    /// that]. At Zoom 0, the picture's middle. A new picture of another size
    /// puts it at its middle; changed pixels of the same size keep it.
    TPointF ViewCenter() const;
    /// Sets ViewCenter (clamped as above; a coordinate that is not a number
    /// raises ERangeError); repaints; OnViewChange when it changed. At Zoom 0
    /// it is kept for the next SetZoom and ViewCenter stays the middle.
    void SetViewCenter(const TPointF& Value);
    /// Sets Zoom to Value keeping the picture point under ControlPoint
    /// (control pixels, fractional) where it is, within a pixel (as far as
    /// the clamping allows). From Zoom 0 the point is read from the fitted
    /// layout. Value 0 fits by ScaleStyle again (SetZoom(0)).
    void ZoomAt(double Value, const TPointF& ControlPoint);
    /// The scale the picture is shown at now: Zoom, or at Zoom 0 the laid-out
    /// width over the picture's width (0 for no picture).
    double ShownZoom() const;
    /// The picture point (picture pixels, fractional) under a control point,
    /// by the layout shown now; (0, 0) when no picture is shown.
    TPointF PicturePointAt(const TPointF& ControlPoint) const;
    /// Runs after Zoom or ViewCenter changed, including a change by clamping
    /// when the picture or the control's size changed.
    TNotifyEvent OnViewChange;
    /// Keeps ViewCenter clamped to the new size (OnViewChange when it moves).
    void BoundsChanged() override;
    /// Lets a host do the smoothed drawing's heavy work below zoom 1
    /// elsewhere (the Qt widget and item: on a worker thread, for large
    /// pictures): making a pyramid level, and resampling a seen part that
    /// shares nothing with the part drawn before (a new zoom, a jump). A paint
    /// that needs one calls Builder with the work (callable once, on any
    /// thread); when that returns true the paint draws meanwhile the level
    /// made nearest, or the picture, with picked pixels, and the host runs the
    /// work and then invalidates the control on its thread. Unset (the
    /// default), the paint does the work itself.
    void SetZoomLevelBuilder(std::function<bool(std::function<void()> Job)> Builder);
    /// Runs Finish on every drawing of the picture the paint makes at a zoom
    /// above 0 from the image For (compared, never read), before showing it:
    /// the Qt views preview colour adjustments so, on the seen part only.
    /// Finish must work pixel by pixel: a pan finishes only the strips newly
    /// seen. nullptr (the default) runs nothing.
    void SetZoomedFinish(std::function<void(TBitmapImage& Drawing)> Finish, const TBitmapImage* For);
    /// The bytes the pyramid of levels for drawing below zoom 1 holds now (at
    /// most a third of the picture's; none before a zoom below 1 where the
    /// zoomed picture is larger than the control).
    size_t ZoomPyramidBytes() const;

    // Animation.
    /// Plays an animated picture (GIF, WebP) at its frame delays, looping as
    /// its file says. Off shows the first frame again. Default false.
    bool Animate() const { return FAnimate; }
    /// Sets Animate: on starts playing the picture if it is animated, off
    /// stops and shows the first frame.
    void SetAnimate(bool Value);
    /// Runs after each frame of a playing animation is shown.
    TNotifyEvent OnFrame;
    /// The frame shown (0 for a still picture).
    int32_t CurrentFrame() const;
    /// Whether an animation is playing, with the next frame due.
    bool Animating() const;
    /// Why the picture's animation shows only its first frame, or empty.
    std::string AnimationNote() const;
    /// Whether the picture's change event running now shows the next frame of
    /// the animation (rather than a new picture or changed pixels).
    bool ShowingFrame() const { return FShowingFrame; }

    // Layout and painting.
    /// Applies AutoSize and the opaque style, then invalidates (the picture's OnChange).
    void PictureChanged(TObject* Sender);
    /// The bitmap's palette, or nullptr for another graphic or none.
    HPALETTE GetPalette() override;
    /// The bitmap's canvas (an empty picture gets a bitmap of the control's size);
    /// raises EInvalidOperation for an icon or a metafile.
    TCanvas* GetCanvas();

    // Pixel access buffer.
    /// Reads the bitmap into the 24-bit bottom-up buffer (the F* fields below).
    void LockBits();
    /// Writes the buffer into Bitmap and keeps it.
    void FlushBits(HBITMAP Bitmap);
    /// Writes the buffer into Bitmap (nullptr: not at all) and frees it.
    void UnlockBits(HBITMAP Bitmap);
    TPixelView Pixels() const;  ///< the locked buffer as a view
    /// Frees the buffer without writing it back (the exception path of a pass).
    void ReleaseBits();

    // Colour adjustments.
    /// Passes over the locked buffer (Value in per cent; 0 does nothing).
    void ApplyBrightness(int32_t Value);
    /// Saturation pass over the locked buffer (Value in per cent; 0 does nothing).
    void ApplySaturation(int32_t Value);
    /// Contrast pass over the locked buffer (Value in per cent; 0 does nothing).
    void ApplyContrast(int32_t Value);
    /// Luma shifted by Value x 1.275 in YUV; 0 does nothing. Repaints.
    void Brightness(int32_t Value);
    /// HSV saturation scaled by 1 + Value / 100; 0 does nothing. Repaints.
    void Saturation(int32_t Value);
    /// Saturation, contrast, then brightness on one read and write. Repaints.
    void AdjustImage(int32_t SaturationValue, int32_t ContrastValue, int32_t BrightnessValue);

    // Tone and orientation effects.
    /// Every pixel to round(0.299 R + 0.587 G + 0.114 B). Repaints.
    void ToGray();
    /// Every level to 255 minus itself. Repaints.
    void Invert();
    /// Rows in reverse order. Repaints.
    void FlipVertical();
    /// The pixels of each row in reverse order. Repaints.
    void FlipHorizontal();
    /// Quarter turns: width and height exchange, so the layout follows
    /// (PictureChanged runs).
    void RotateClockwise();
    /// A quarter turn counter-clockwise; the layout follows (PictureChanged runs).
    void RotateCounterClockwise();

    // Size.
    /// Resamples the picture to Width x Height as the smoothed drawing does
    /// (area averaging smaller, bilinear larger, straight alpha weighted; see
    /// Resize.h); the picture becomes a 32-bit bitmap and the layout follows.
    /// ERangeError for a side below 1.
    void Resize(int32_t Width, int32_t Height);
    /// Keeps only the part Rect of the picture (right and bottom excluded); the
    /// layout follows. ERangeError, the picture unchanged, for a rectangle
    /// that is empty or reaches outside the picture.
    void Crop(const TRect& Rect);

    /// Histogram drawing: Mode 1 brightness, 2 saturation.
    void DrawHistogram(int32_t Mode, bool Cumulative, TCanvas* TargetCanvas, int32_t BoxLeft, int32_t BoxTop,
                       int32_t BoxWidth, int32_t BoxHeight);

    /// File loading: ".JPG" files are decoded by the control, others by the picture.
    /// Returns false when a JPEG file could not be opened (after the message box).
    bool LoadFromFile(const std::string& FileName);
    /// Decodes a JPEG file straight into the picture's bitmap (ScaleRatio,
    /// BlockSmoothing, ShowProgress); false when it cannot be opened.
    bool LoadJPEGFile(const std::string& FileName);

    /// Buffer fields, valid from LockBits to UnlockBits.
    int32_t FBitsWidth = 0;
    /// Height of the locked buffer.
    int32_t FBitsHeight = 0;
    /// Bytes per row of the locked buffer (a multiple of 4).
    int32_t FRowBytes = 0;
    /// The locked buffer's pixels (blue, green, red), bottom row first.
    uint8_t* FBits = nullptr;
    /// The DIB header describing the locked buffer.
    struct BITMAPINFOHEADER* FBitmapInfo = nullptr;
    /// Size of the header in bytes.
    int32_t FInfoSize = 0;
    /// Size of the locked buffer in bytes.
    int32_t FBitsSize = 0;

protected:
    /// Draws the picture by the scale style, with the border and transparency.
    void Paint() override;

    /// Whether a pass writes its result back to the picture or only reads it.
    enum class TPixelAccess { Read, Write };

    /// Runs a row-by-row pass on the picture with the result of LockBits, the
    /// pass and UnlockBits (to Read: LockBits, the pass and a release).
    /// A bitmap of 24 or 32 bits per pixel is worked on a strip at a time,
    /// without the buffer of the whole picture; the buffer fields then describe
    /// the buffer as LockBits would have made it, and the buffer is released.
    void RunRowPass(TPixelAccess Access, const std::function<void(const TPixelView&)>& Pass);

private:
    /// Before an operation on the whole picture: to Write, a playing animation
    /// stops on the frame shown; a held buffer is released and the buffer fields
    /// describe the buffer as LockBits would make it. The picture's bitmap.
    TBitmap& PassBitmap(TPixelAccess Access);
    /// Sets the buffer fields to describe Bitmap's buffer.
    void DescribeBuffer(const TBitmap& Bitmap);
    // LockBits without stopping an animation, for passes that only read.
    void LockPixels();
    // The picture holds a new graphic, or its graphic changed.
    void PictureReplaced();
    void StartAnimation();
    // Before a pixel operation: the animation stops and the frame shown
    // becomes the still picture it works on.
    void FreezeFrame();
    void ShowFrame(std::shared_ptr<TBitmapImage> Frame);

    // The view after a change of the size, the picture or the zoom: the centre
    // clamped again, OnViewChange when what ViewCenter and Zoom say changed.
    void ViewChanged();
    // The opaque style: ForceOpaque, an opaque picture with AutoSize, or one
    // zoomed to cover the control.
    void UpdateOpaque();

    std::unique_ptr<TPicture> FPicture;
    double FZoom = 0;
    TPointF FViewCenter;      // as set (clamped at Zoom above 0)
    int32_t FViewPictureWidth = 0, FViewPictureHeight = 0;  // the picture size FViewCenter is for
    double FNotedZoom = 0;    // what OnViewChange last reported
    TPointF FNotedCenter;
    std::unique_ptr<TSmoothedDrawing> FSmoothed;  // kept between paints
    std::unique_ptr<TZoomedDrawing> FZoomed;      // the drawing at a zoom, with its pyramid
    bool FAutoSize = false;
    bool FBorder = false;
    bool FCenter = false;
    bool FForceOpaque = false;
    bool FOverSize = false;
    TScaleStyle FScaleStyle = ssNormal;
    bool FTransparent = false;
    bool FSmooth = false;
    bool FBlockSmoothing = false;
    Interval100 FScaleRatio = 100;
    bool FShowProgress = false;
    bool FForceGray = false;
    bool FOptimize = true;
    Interval100 FQuality = 80;
    Interval100 FSmoothing = 0;
    bool FApplyOrientation = false;
    bool FApplyColorProfile = false;
    TPixelBlock FBitsStore;
    size_t FBitsCapacity = 0;
    TPixelBlock FInfoStore;
    bool FAnimate = false;
    bool FShowingFrame = false;  // the picture changes to the next frame, not to a new picture
    std::unique_ptr<TAnimationPlayer> FPlayer;
    const TGraphic* FPlayedGraphic = nullptr;
};

}  // namespace quenlix
