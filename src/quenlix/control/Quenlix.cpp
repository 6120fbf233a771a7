#include "quenlix/control/Quenlix.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "quenlix/animation/AnimatedGraphic.h"
#include "quenlix/control/AnimationPlayer.h"
#include "quenlix/control/BitmapPass.h"
#include "quenlix/control/PixelBufferCache.h"
#include "quenlix/control/PictureLayout.h"
#include "quenlix/control/SmoothedDrawing.h"
#include "quenlix/control/ZoomedDrawing.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/ScopeExit.h"
#include "quenlix/framework/gdi/Gdi.h"
#include "quenlix/framework/graphics/Bitmap.h"

namespace quenlix {

TQuenlix::TQuenlix(TComponent* AOwner) : TGraphicControl(AOwner) {
    IncludeStyle(csReplicatable);
    FPicture = std::make_unique<TPicture>();
    FSmoothed = std::make_unique<TSmoothedDrawing>();
    FZoomed = std::make_unique<TZoomedDrawing>();
    FPlayer = std::make_unique<TAnimationPlayer>(*this, [this](std::shared_ptr<TBitmapImage> Frame) {
        ShowFrame(std::move(Frame));
        if (FAnimate && OnFrame) OnFrame(this);
    });
    FPicture->OnChange = [this](TObject* Sender) {
        // Levels and parts of the pixels before are let go (not kept until the next paint).
        if (FZoomed) FZoomed->Clear();
        if (!FShowingFrame) PictureReplaced();
        PictureChanged(Sender);
    };
    SetHeight(105);
    SetWidth(105);
    SetScaleStyle(ssNormal);
    SetTransparent(false);
    FShowProgress = false;
    FScaleRatio = 100;
    FBlockSmoothing = false;
    FForceGray = false;
    FForceOpaque = false;
    FOptimize = true;
    FQuality = 80;
    FSmoothing = 0;
}

TQuenlix::~TQuenlix() {
    FPlayer.reset();
    ReleaseBits();
    FPicture.reset();
}

// ---------------------------------------------------------------- properties

void TQuenlix::SetAutoSize(bool Value) {
    FAutoSize = Value;
    PictureChanged(this);
}

void TQuenlix::SetBorder(bool Value) {
    if (FBorder == Value) return;
    FBorder = Value;
    PictureChanged(this);
}

void TQuenlix::SetCenter(bool Value) {
    if (FCenter == Value) return;
    FCenter = Value;
    PictureChanged(this);
}

void TQuenlix::SetForceOpaque(bool Value) {
    if (FForceOpaque == Value) return;
    FForceOpaque = Value;
    PictureChanged(this);
}

void TQuenlix::SetOverSize(bool Value) {
    if (FOverSize == Value) return;
    FOverSize = Value;
    PictureChanged(this);
}

void TQuenlix::SetPicture(const TPicture* Value) { FPicture->Assign(Value); }

void TQuenlix::SetParent(TWinControl* Value) {
    // The frame timer comes from the parent's event loop: it moves along.
    const bool playing = FPlayer->Running();
    if (playing) FPlayer->Pause();
    TGraphicControl::SetParent(Value);
    if (playing) FPlayer->Resume();
}

void TQuenlix::SetScaleStyle(TScaleStyle Value) {
    if (FScaleStyle == Value) return;
    FScaleStyle = Value;
    PictureChanged(this);
}

void TQuenlix::SetTransparent(bool Value) {
    if (FTransparent == Value) return;
    FTransparent = Value;
    PictureChanged(this);
}

// ---------------------------------------------------------------- zoom and view centre

namespace {
void CheckZoom(double Value) {
    if (std::isnan(Value) || Value < 0) throw ERangeError("A zoom must be 0 or above, not " + std::to_string(Value));
}
}  // namespace

void TQuenlix::SetZoom(double Value) {
    CheckZoom(Value);
    if (Value > 0) Value = std::clamp(Value, MinZoom, MaxZoom);
    if (Value == FZoom) return;
    // Back to the fitted layout: the next zoom starts at the middle again.
    if (Value == 0) {
        FViewCenter = {FPicture->Width() / 2.0, FPicture->Height() / 2.0};
        FZoomed->Clear();  // the fitted picture draws from the smoothed drawing
    }
    FZoom = Value;
    ViewChanged();
    Invalidate();
}

TPointF TQuenlix::ViewCenter() const {
    // Held clamped at a zoom (ViewChanged).
    if (FZoom > 0 && FPicture->Width() > 0 && FPicture->Height() > 0) return FViewCenter;
    return {FPicture->Width() / 2.0, FPicture->Height() / 2.0};
}

void TQuenlix::SetViewCenter(const TPointF& Value) {
    if (std::isnan(Value.X) || std::isnan(Value.Y)) throw ERangeError("A view centre must be a number");
    const TPointF before = ViewCenter();
    FViewCenter = Value;
    ViewChanged();
    // A picture that fits, or a centre already at the edge, does not move.
    if (FZoom > 0 && ViewCenter() != before) Invalidate();
}

void TQuenlix::ZoomAt(double Value, const TPointF& ControlPoint) {
    CheckZoom(Value);
    const int32_t PW = FPicture->Width(), PH = FPicture->Height();
    const TRect shown = PictureRect(LayoutOf(*this), PW, PH);
    if (Value == 0 || shown.IsEmpty()) {
        SetZoom(Value);
        return;
    }
    const TPointF point = PicturePointIn(shown, PW, PH, ControlPoint);
    const double zoom = std::clamp(Value, MinZoom, MaxZoom);
    // Where the picture's left (top) edge must go, inside the inner area, for
    // the point to stay; the centre that puts it there.
    const double inset = FBorder ? 1 : 0;
    const double innerWidth = Width() - 2 * inset, innerHeight = Height() - 2 * inset;
    const double left = ControlPoint.X - inset - point.X * std::llround(PW * zoom) / PW;
    const double top = ControlPoint.Y - inset - point.Y * std::llround(PH * zoom) / PH;
    FZoom = zoom;
    FViewCenter = {(innerWidth / 2 - left) / zoom, (innerHeight / 2 - top) / zoom};
    ViewChanged();
    Invalidate();
}

double TQuenlix::ShownZoom() const {
    if (FZoom > 0) return FZoom;
    const int32_t PW = FPicture->Width();
    const TRect shown = PictureRect(LayoutOf(*this), PW, FPicture->Height());
    return shown.IsEmpty() ? 0 : static_cast<double>(shown.Width()) / PW;
}

TPointF TQuenlix::PicturePointAt(const TPointF& ControlPoint) const {
    const int32_t PW = FPicture->Width(), PH = FPicture->Height();
    return PicturePointIn(PictureRect(LayoutOf(*this), PW, PH), PW, PH, ControlPoint);
}

void TQuenlix::SetZoomLevelBuilder(std::function<bool(std::function<void()> Job)> Builder) {
    FZoomed->SetBuilder(std::move(Builder));
}

void TQuenlix::SetZoomedFinish(std::function<void(TBitmapImage& Drawing)> Finish, const TBitmapImage* For) {
    FZoomed->SetFinish(std::move(Finish), For);
}

size_t TQuenlix::ZoomPyramidBytes() const { return FZoomed->PyramidBytes(); }

void TQuenlix::BoundsChanged() {
    TGraphicControl::BoundsChanged();
    if (FPicture) ViewChanged();
}

void TQuenlix::UpdateOpaque() {
    const auto* bitmap = dynamic_cast<TBitmap*>(FPicture->Graphic());
    // A picture with alpha lets what is below show through, so that gets painted.
    const bool opaqueBitmap = bitmap != nullptr && bitmap->AlphaFormat() != afDefined;
    // Zoomed larger than the inner area both ways, the picture covers it
    // wherever the view centre is: nothing under it needs painting.
    bool covers = false;
    if (opaqueBitmap && FZoom > 0 && !FTransparent && bitmap->Image() != nullptr) {
        const TRect inner = FBorder ? TRect{1, 1, Width() - 1, Height() - 1} : ClientRect();
        const TRect rect = PictureRect(LayoutOf(*this), FPicture->Width(), FPicture->Height());
        covers = !inner.IsEmpty() && rect.Intersect(inner) == inner;
    }
    if (FForceOpaque || (opaqueBitmap && FAutoSize) || covers) IncludeStyle(csOpaque);
    else ExcludeStyle(csOpaque);
}

void TQuenlix::ViewChanged() {
    const int32_t PW = FPicture->Width(), PH = FPicture->Height();
    if (PW != FViewPictureWidth || PH != FViewPictureHeight) {
        // Another picture: its middle.
        FViewPictureWidth = PW;
        FViewPictureHeight = PH;
        FViewCenter = {PW / 2.0, PH / 2.0};
    }
    // Kept clamped at a zoom, so the centre shown is the centre held; at 0 it
    // waits for the next zoom as set.
    if (FZoom > 0) {
        TPictureLayout layout = LayoutOf(*this);
        layout.ViewCenter = FViewCenter;
        FViewCenter = ClampedViewCenter(layout, PW, PH);
    }
    UpdateOpaque();
    const TPointF center = ViewCenter();
    if (FZoom == FNotedZoom && center == FNotedCenter) return;
    FNotedZoom = FZoom;
    FNotedCenter = center;
    if (OnViewChange) OnViewChange(this);
}

// ---------------------------------------------------------------- animation

void TQuenlix::SetAnimate(bool Value) {
    if (FAnimate == Value) return;
    FAnimate = Value;
    if (Value) StartAnimation();
    else FPlayer->Rewind();
}

int32_t TQuenlix::CurrentFrame() const { return FPlayer->Frames() ? FPlayer->CurrentFrame() : 0; }

bool TQuenlix::Animating() const { return FPlayer->Running(); }

std::string TQuenlix::AnimationNote() const {
    const auto frames = FramesOf(FPicture->Graphic());
    return frames ? frames->Refusal() : std::string{};
}

void TQuenlix::PictureReplaced() {
    const TGraphic* graphic = FPicture->Graphic();
    if (FPlayer->Frames() != nullptr && graphic == FPlayedGraphic && FramesOf(graphic).get() == FPlayer->Frames()) {
        // The animated picture itself was drawn on or changed: it is a still now.
        FreezeFrame();
        return;
    }
    FPlayer->Stop();
    FPlayedGraphic = nullptr;
    if (FAnimate) StartAnimation();
}

void TQuenlix::StartAnimation() {
    const TGraphic* graphic = FPicture->Graphic();
    auto frames = FramesOf(graphic);
    if (!frames || frames->FrameCount() < 2 || !frames->CanPlay()) return;
    try {
        FPlayer->Start(std::move(frames));
        FPlayedGraphic = graphic;
    } catch (const Exception&) {
        // Frames that cannot be composed: the first stays, as for a still picture.
        FPlayer->Stop();
    }
}

void TQuenlix::FreezeFrame() {
    FPlayer->Stop();
    FPlayedGraphic = nullptr;
    DropFrames(FPicture->Graphic());
}

void TQuenlix::ShowFrame(std::shared_ptr<TBitmapImage> Frame) {
    auto* bitmap = dynamic_cast<TBitmap*>(FPicture->Graphic());
    if (bitmap == nullptr) return;
    FShowingFrame = true;
    const TScopeExit done([this] { FShowingFrame = false; });
    // The change event lays out and invalidates: the normal paint shows the frame.
    bitmap->SetImage(std::move(Frame));
}

void TQuenlix::KeepSmoothed(const TBitmapImage* Source, const TRect& Rect, const TRect& Visible,
                            std::shared_ptr<TBitmapImage> Pixels) {
    const auto* bitmap = dynamic_cast<const TBitmap*>(FPicture->Graphic());
    if (bitmap != nullptr) FSmoothed->Keep(*bitmap, {Source, Rect, Visible, std::move(Pixels)});
}

void TQuenlix::SetSmoothingDeferral(
    std::function<bool(const TBitmap& Bitmap, const TRect& Rect, const TRect& Visible)> Deferral) {
    FSmoothed->SetDeferral(std::move(Deferral));
}

void TQuenlix::SetSmooth(bool Value) {
    if (FSmooth == Value) return;
    FSmooth = Value;
    Invalidate();
}

// ---------------------------------------------------------------- layout and painting

void TQuenlix::PictureChanged(TObject* /*Sender*/) {
    const int32_t b = FBorder ? 2 : 0;
    if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
        SetBounds(Left(), Top(), FPicture->Width() + b, FPicture->Height() + b);
    ViewChanged();
    Invalidate();
}

HPALETTE TQuenlix::GetPalette() {
    if (auto* bitmap = dynamic_cast<TBitmap*>(FPicture->Graphic())) return bitmap->Palette();
    return nullptr;
}

TCanvas* TQuenlix::GetCanvas() {
    FreezeFrame();
    if (FPicture->Graphic() == nullptr) {
        TBitmap blank;
        blank.SetWidth(Width());
        blank.SetHeight(Height());
        FPicture->SetGraphic(&blank);
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(FPicture->Graphic())) return bitmap->Canvas();
    throw EInvalidOperation("Can only modify an image if it contains a bitmap");
}

namespace {
// The picture drawn into Rect with the colour of its scaled bottom-left pixel
// in clBtnFace. Only the part inside Visible is scaled, so a zoomed picture
// costs what the control's size costs.
void DrawKeyed(TCanvas& Canvas, const TRect& Rect, const TRect& Visible, TGraphic* Graphic) {
    const TRect shown = Rect.Intersect(Visible);
    if (shown.IsEmpty()) return;
    // The key: that one pixel of the scaled picture, scaled alone.
    TBitmap corner;
    corner.SetWidth(1);
    corner.SetHeight(1);
    corner.Canvas()->StretchDraw(Rect.Offset(-Rect.Left, 1 - Rect.Bottom), Graphic);
    const TColor key = corner.Canvas()->Pixels(0, 0);
    TBitmap scaled;
    scaled.SetWidth(shown.Width());
    scaled.SetHeight(shown.Height());
    scaled.Canvas()->StretchDraw(Rect.Offset(-shown.Left, -shown.Top), Graphic);
    Canvas.Brush()->SetColor(clBtnFace);
    Canvas.BrushCopy(shown, &scaled, {0, 0, shown.Width(), shown.Height()}, key);
}
}  // namespace

void TQuenlix::Paint() {
    TCanvas* canvas = Canvas();
    if ((ComponentState() & csDesigning) != 0) {
        canvas->Pen()->SetStyle(FBorder ? psSolid : psDash);
        canvas->Brush()->SetStyle(bsClear);
        canvas->Rectangle(0, 0, Width(), Height());
    }

    const int32_t PW = FPicture->Width();
    const int32_t PH = FPicture->Height();
    const int32_t inset = FBorder ? 2 : 0;
    // A bordered control under 2 pixels has no inner area: only the frame is drawn.
    if (PW != 0 && PH != 0 && Width() - inset > 0 && Height() - inset > 0) {
        const TRect R = PictureRect(LayoutOf(*this), PW, PH);
        // Zoomed, drawn where it is seen; a smaller picture that fits whole, as
        // at zoom 0, from the smoothed drawing kept.
        const bool fitsSmoothed = FSmooth && R.Intersect(ClientRect()) == R && (R.Width() < PW || R.Height() < PH);
        if (FTransparent) {
            DrawKeyed(*canvas, R, ClientRect(), FPicture->Graphic());
        } else if (FZoom > 0 && !fitsSmoothed) {
            FZoomed->Draw(*canvas, R, ClientRect(), FPicture->Graphic(), FSmooth);
        } else {
            if (!FSmooth || !FSmoothed->Draw(*canvas, R, ClientRect(), FPicture->Graphic()))
                canvas->StretchDraw(R, FPicture->Graphic());
        }
    }

    if (FBorder) {
        canvas->Pen()->SetStyle(psSolid);
        canvas->Brush()->SetColor(clBlack);
        canvas->FrameRect(ClientRect());
    }
}

// ---------------------------------------------------------------- pixel access buffer

void TQuenlix::LockBits() {
    FreezeFrame();
    LockPixels();
}

void TQuenlix::LockPixels() {
    const TBitmap& bitmap = *FPicture->Bitmap();
    const TPixelBufferSizes sizes = TBitmapPass::BufferSizes(bitmap);
    // Uninitialised on purpose: the bitmap is read into it right away.
    auto info = NewPixels(sizes.InfoSize);
    size_t capacity = 0;
    auto bits = TPixelBufferCache::Take(static_cast<size_t>(sizes.BitsSize), capacity);
    TBitmapPass::ReadBuffer(bitmap, info.get(), bits.get());

    // The fields change only once the buffer is had.
    DescribeBuffer(bitmap);
    FInfoStore = std::move(info);
    FBitsStore = std::move(bits);
    FBitsCapacity = capacity;
    FBitmapInfo = reinterpret_cast<BITMAPINFOHEADER*>(FInfoStore.get());
    FBits = bitmap.Image() != nullptr ? FBitsStore.get() : nullptr;
}

void TQuenlix::DescribeBuffer(const TBitmap& Bitmap) {
    const TPixelBufferSizes sizes = TBitmapPass::BufferSizes(Bitmap);
    FBitsWidth = sizes.Width;
    FBitsHeight = sizes.Height;
    FRowBytes = sizes.RowBytes;
    FInfoSize = sizes.InfoSize;
    FBitsSize = sizes.BitsSize;
}

void TQuenlix::FlushBits(HBITMAP Bitmap) {
    if (Bitmap == nullptr || FBits == nullptr) return;
    TBitmap* picture = FPicture->Bitmap();
    // Writing pixels stops an animation on the frame shown, as every pixel access does.
    FreezeFrame();
    TBitmapPass::WriteBuffer(*picture, Bitmap, FBitmapInfo, FBits, FBitsWidth, FBitsHeight);
}

void TQuenlix::UnlockBits(HBITMAP Bitmap) {
    FlushBits(Bitmap);
    ReleaseBits();
}

void TQuenlix::ReleaseBits() {
    TPixelBufferCache::Give(std::move(FBitsStore), FBitsCapacity);
    FBitsCapacity = 0;
    FInfoStore.reset();
    FBits = nullptr;
    FBitmapInfo = nullptr;
}

TBitmap& TQuenlix::PassBitmap(TPixelAccess Access) {
    // Reading (a histogram) leaves an animation playing.
    if (Access == TPixelAccess::Write) FreezeFrame();
    TBitmap& bitmap = *FPicture->Bitmap();
    ReleaseBits();
    DescribeBuffer(bitmap);
    return bitmap;
}

void TQuenlix::RunRowPass(TPixelAccess Access, const std::function<void(const TPixelView&)>& Pass) {
    TBitmap& bitmap = PassBitmap(Access);
    if (Access == TPixelAccess::Write) TBitmapPass::Write(bitmap, Pass);
    else TBitmapPass::Read(bitmap, Pass);
}

TPixelView TQuenlix::Pixels() const { return {FBits, FBitsWidth, FBitsHeight, FRowBytes}; }

}  // namespace quenlix
