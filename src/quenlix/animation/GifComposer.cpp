/*
 * Rebuilds a frame of an animated GIF by replaying the file on one canvas, since a frame may
 * change just part of the picture. Compose draws forward until the canvas shows the frame asked
 * for and hands out a copy; an earlier frame sends it back through Restart. DrawNextFrame first
 * applies the disposal left pending by the frame before, then decodes its own rows, and last notes
 * its own disposal and rectangle for the next call.
 */
#include "quenlix/animation/GifComposer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "quenlix/framework/classes/Exceptions.h"

namespace quenlix {

TGifComposer::TGifComposer(std::shared_ptr<const TGifFrames> Frames)
    : FFrames(std::move(Frames)), FOpaque(FFrames->HasAlpha() ? 255 : 0) {
    FCanvas = std::make_unique<TBitmapImage>(FFrames->Width(), FFrames->Height(), pfDevice);
    Restart();
}

TGifComposer::~TGifComposer() = default;

void TGifComposer::Restart() {
    // The records refer to the reader, and the reader to the stream, so they go in that order
    // before the stream is replaced.
    FRecords.reset();
    FReader.reset();
    FStream = std::make_unique<TByteSpanStream>(FFrames->Data());
    FReader = std::make_unique<TGifReader>(*FStream);
    FRecords = std::make_unique<TGifRecords>(*FReader);
    std::memset(FCanvas->Bits(), 0, FCanvas->SizeInBytes());
    FNext = 0;
    // With Keep the first Dispose changes nothing, so a rectangle left in FPendingRect from an
    // earlier run does no harm.
    FPendingDisposal = TGifDisposal::Keep;
}

std::shared_ptr<TBitmapImage> TGifComposer::Compose(int32_t Index) {
    if (Index < 0 || Index >= FFrames->FrameCount())
        throw ERangeError("Frame index out of range: " + std::to_string(Index));
    // With FNext at 5 the canvas shows frame 4: index 4 draws nothing, 5 draws one frame, and 3
    // starts over.
    if (Index < FNext - 1) Restart();
    try {
        while (FNext <= Index) DrawNextFrame();
    } catch (...) {
        // The reader stopped inside a frame: the next call starts from the beginning.
        FNext = FFrames->FrameCount() + 1;
        // With 10 frames FNext is now 11, so every valid index, 9 at most, passes the restart test
        // above.
        throw;
    }
    // The canvas goes on changing with later frames, so the caller gets pixels of its own.
    auto frame = std::make_shared<TBitmapImage>(FCanvas->Width(), FCanvas->Height(), pfDevice);
    std::memcpy(frame->Bits(), FCanvas->Bits(), FCanvas->SizeInBytes());
    if (FFrames->HasAlpha()) frame->SetAlphaFormat(afDefined);
    return frame;
}

// Rect must lie inside both images, as nothing is clipped here; a pixel takes 4 bytes.
void TGifComposer::CopyRect(const TBitmapImage& From, TBitmapImage& To, const TRect& Rect) const {
    const size_t bytes = static_cast<size_t>(Rect.Width()) * 4;
    for (int32_t y = Rect.Top; y < Rect.Bottom; ++y)
        std::memcpy(To.ScanLine(y) + static_cast<size_t>(Rect.Left) * 4, From.ScanLine(y) + static_cast<size_t>(Rect.Left) * 4,
                    bytes);
}

void TGifComposer::Dispose() {
    if (FPendingRect.IsEmpty()) return;
    if (FPendingDisposal == TGifDisposal::Background) {
        const size_t bytes = static_cast<size_t>(FPendingRect.Width()) * 4;
        for (int32_t y = FPendingRect.Top; y < FPendingRect.Bottom; ++y)
            std::memset(FCanvas->ScanLine(y) + static_cast<size_t>(FPendingRect.Left) * 4, 0, bytes);
    } else if (FPendingDisposal == TGifDisposal::Previous) {
        // FSaved exists here: a frame with this disposal and a non-empty rectangle filled it
        // before drawing.
        CopyRect(*FSaved, *FCanvas, FPendingRect);
    }
}

void TGifComposer::DrawRow(int32_t Row, const GifImageDesc& Desc, const ColorMapObject& Map, int Transparent) {
    const int32_t y = Desc.Top + Row;
    if (y < 0 || y >= FCanvas->Height()) return;
    // Clips the row to the canvas: at Left 6 and Width 10 on a canvas 12 wide, columns 0 to 5 are
    // drawn.
    const int32_t from = std::max(0, -Desc.Left);
    const int32_t to = std::min(Desc.Width, FCanvas->Width() - Desc.Left);
    uint8_t* p = FCanvas->ScanLine(y) + static_cast<size_t>(Desc.Left + from) * 4;
    for (int32_t x = from; x < to; ++x, p += 4) {
        const int index = FLine[static_cast<size_t>(x)];
        // Without a transparent colour the value is -1, which no index from 0 to 255 equals.
        if (index == Transparent) continue;
        if (index < Map.ColorCount) {
            const GifColorType& c = Map.Colors[index];
            p[0] = c.Blue;
            p[1] = c.Green;
            p[2] = c.Red;
        } else {
            // Outside the colour table: black, as the first picture's reader draws it.
            p[0] = p[1] = p[2] = 0;
        }
        p[3] = FOpaque;
    }
}

void TGifComposer::DrawNextFrame() {
    // Done only now, not after drawing, because Compose copies the canvas with the frame still on
    // it.
    Dispose();
    TGifFrameControl control;
    if (!FRecords->NextImage(control))
        throw EInvalidGraphic("Invalid GIF file: it ends before frame " + std::to_string(FNext));
    GifFileType* gif = FReader->Handle();
    const GifImageDesc desc = gif->Image;
    // The image's own colour table takes precedence over the file's global one.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map) throw EInvalidGraphic("Invalid GIF file: no colour table");
    if (desc.Width <= 0 || desc.Height <= 0) throw EInvalidGraphic("Invalid GIF file: the image is empty");
    TBitmapImage::CheckSize(desc.Width, desc.Height);
    const TRect rect = TRect{desc.Left, desc.Top, desc.Left + desc.Width, desc.Top + desc.Height}.Intersect(
        {0, 0, FCanvas->Width(), FCanvas->Height()});
    // Saved before the first row is drawn, and just the part this frame can touch.
    if (control.Disposal == TGifDisposal::Previous && !rect.IsEmpty()) {
        if (!FSaved) FSaved = std::make_unique<TBitmapImage>(FCanvas->Width(), FCanvas->Height(), pfDevice);
        CopyRect(*FCanvas, *FSaved, rect);
    }
    FLine.resize(static_cast<size_t>(desc.Width));
    // Rows outside the canvas are read too, since giflib decodes them strictly in sequence;
    // DrawRow drops them.
    const auto readRow = [&](int32_t row) {
        FReader->Check(DGifGetLine(gif, FLine.data(), desc.Width), "reading the pixels");
        DrawRow(row, desc, *map, control.Transparent);
    };
    if (desc.Interlace) {
        // Interlaced rows arrive in four passes: for a height of 10 they are 0 8, then 4, then 2
        // 6, then 1 3 5 7 9.
        static constexpr int32_t Start[4] = {0, 4, 2, 1}, Step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int32_t y = Start[pass]; y < desc.Height; y += Step[pass]) readRow(y);
    } else {
        for (int32_t y = 0; y < desc.Height; ++y) readRow(y);
    }
    FRecords->ForgetImages();
    FPendingDisposal = control.Disposal;
    FPendingRect = rect;
    ++FNext;
}

}  // namespace quenlix
