#pragma once
// TQuenlix: an image control. It shows a picture by a scale style, centred,
// framed, with a transparent key colour; changes its pixels through a 24-bit
// pixel access buffer; draws histograms; and loads JPEG files itself.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/controls/GraphicControl.h"
#include "framework/gdi/GdiTypes.h"
#include "framework/graphics/Picture.h"
#include "quenlix/control/PixelBuffer.h"
#include "quenlix/pixelops/StripPass.h"
#include "quenlix/pixelops/Rotation.h"

enum TScaleStyle : uint8_t { ssNormal, ssScale, ssStretchXY, ssStretchX, ssStretchY };
using Interval100 = uint8_t;  // 0 to 100

class TQuenlix : public TGraphicControl {
public:
    explicit TQuenlix(TComponent* AOwner);
    ~TQuenlix() override;

    // Published properties.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);  // runs PictureChanged on every assignment
    bool Border() const { return FBorder; }
    void SetBorder(bool Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    bool ForceOpaque() const { return FForceOpaque; }
    void SetForceOpaque(bool Value);
    bool OverSize() const { return FOverSize; }
    void SetOverSize(bool Value);
    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(const TPicture* Value);
    TScaleStyle ScaleStyle() const { return FScaleStyle; }
    void SetScaleStyle(TScaleStyle Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);

    bool BlockSmoothing() const { return FBlockSmoothing; }
    void SetBlockSmoothing(bool Value) { FBlockSmoothing = Value; }
    Interval100 ScaleRatio() const { return FScaleRatio; }
    void SetScaleRatio(Interval100 Value) { FScaleRatio = Value > 100 ? 100 : Value; }
    bool ShowProgress() const { return FShowProgress; }
    void SetShowProgress(bool Value) { FShowProgress = Value; }
    bool ForceGray() const { return FForceGray; }
    void SetForceGray(bool Value) { FForceGray = Value; }
    bool Optimize() const { return FOptimize; }
    void SetOptimize(bool Value) { FOptimize = Value; }
    Interval100 Quality() const { return FQuality; }
    void SetQuality(Interval100 Value) { FQuality = Value > 100 ? 100 : Value; }
    Interval100 Smoothing() const { return FSmoothing; }
    void SetSmoothing(Interval100 Value) { FSmoothing = Value > 100 ? 100 : Value; }

    // Layout and painting.
    void PictureChanged(TObject* Sender);
    HPALETTE GetPalette() override;
    TCanvas* GetCanvas();

    // Pixel access buffer.
    void LockBits();
    void FlushBits(HBITMAP Bitmap);
    void UnlockBits(HBITMAP Bitmap);
    TPixelView Pixels() const;  // the locked buffer as a view
    // Frees the buffer without writing it back (the exception path of a pass).
    void ReleaseBits();

    // Colour adjustments.
    void ApplyBrightness(int32_t Value);
    void ApplySaturation(int32_t Value);
    void ApplyContrast(int32_t Value);
    void Brightness(int32_t Value);
    void Saturation(int32_t Value);
    void AdjustImage(int32_t SaturationValue, int32_t ContrastValue, int32_t BrightnessValue);

    // Tone and orientation effects.
    void ToGray();
    void Invert();
    void FlipVertical();
    void FlipHorizontal();
    // Quarter turns: width and height exchange, so the layout follows
    // (PictureChanged runs).
    void RotateClockwise();
    void RotateCounterClockwise();

    // Histogram drawing: Mode 1 brightness, 2 saturation.
    void DrawHistogram(int32_t Mode, bool Cumulative, TCanvas* TargetCanvas, int32_t BoxLeft, int32_t BoxTop,
                       int32_t BoxWidth, int32_t BoxHeight);

    // File loading: ".JPG" files are decoded by the control, others by the picture.
    // Returns false when a JPEG file could not be opened (after the message box).
    bool LoadFromFile(const std::string& FileName);
    bool LoadJPEGFile(const std::string& FileName);

    // Buffer fields, valid from LockBits to UnlockBits.
    int32_t FBitsWidth = 0;
    int32_t FBitsHeight = 0;
    int32_t FRowBytes = 0;
    uint8_t* FBits = nullptr;
    struct BITMAPINFOHEADER* FBitmapInfo = nullptr;
    int32_t FInfoSize = 0;
    int32_t FBitsSize = 0;

protected:
    void Paint() override;

private:
    // Whether a pass writes its result back to the picture or only reads it.
    enum class TPixelAccess { Read, Write };

    // Runs a row-by-row pass on the picture with the result of LockBits, the
    // pass and UnlockBits (to Read: LockBits, the pass and a release).
    // A bitmap of 24 or 32 bits per pixel is worked on a strip at a time,
    // without the buffer of the whole picture; the buffer fields then describe
    // the buffer as LockBits would have made it, and the buffer is released.
    void RunRowPass(TPixelAccess Access, const TStripPass::TRowPass& Pass);
    // The picture's bitmap image when it can be worked on in strips (its buffer
    // fields set and any held buffer released), else nullptr.
    TBitmapImage* StripImage(TPixelAccess Access);
    void Rotate(TRotation Turn);

    std::unique_ptr<TPicture> FPicture;
    bool FAutoSize = false;
    bool FBorder = false;
    bool FCenter = false;
    bool FForceOpaque = false;
    bool FOverSize = false;
    TScaleStyle FScaleStyle = ssNormal;
    bool FTransparent = false;
    bool FBlockSmoothing = false;
    Interval100 FScaleRatio = 100;
    bool FShowProgress = false;
    bool FForceGray = false;
    bool FOptimize = true;
    Interval100 FQuality = 80;
    Interval100 FSmoothing = 0;
    TPixelBlock FBitsStore;
    size_t FBitsCapacity = 0;
    TPixelBlock FInfoStore;
};
