#pragma once
// TGifComposer: composes a GIF's frames in order on one canvas (see GifFrames.h).
// It holds the canvas, a copy of the canvas for "restore to previous", and
// giflib's reader positioned after the last frame drawn.
#include <cstdint>
#include <memory>
#include <vector>

#include <gif_lib.h>

#include "quenlix/framework/graphics/Types.h"
#include "quenlix/animation/GifFrames.h"
#include "quenlix/animation/GifRecords.h"
#include "quenlix/codecs/ByteSpanStream.h"

namespace quenlix {

class TGifComposer : public TFrameComposer {
public:
    explicit TGifComposer(std::shared_ptr<const TGifFrames> Frames);
    ~TGifComposer() override;

    std::shared_ptr<TBitmapImage> Compose(int32_t Index) override;

private:
    void Restart();
    void DrawNextFrame();
    void Dispose();
    void DrawRow(int32_t Row, const GifImageDesc& Desc, const ColorMapObject& Map, int Transparent);
    void CopyRect(const TBitmapImage& From, TBitmapImage& To, const TRect& Rect) const;

    std::shared_ptr<const TGifFrames> FFrames;
    std::unique_ptr<TByteSpanStream> FStream;
    std::unique_ptr<TGifReader> FReader;
    std::unique_ptr<TGifRecords> FRecords;
    std::unique_ptr<TBitmapImage> FCanvas;
    std::unique_ptr<TBitmapImage> FSaved;  // for "restore to previous", made when first needed
    std::vector<GifPixelType> FLine;
    int32_t FNext = 0;  // the next frame to draw; the canvas shows frame FNext - 1
    TGifDisposal FPendingDisposal = TGifDisposal::Keep;
    TRect FPendingRect{};
    uint8_t FOpaque;  // the fourth byte of a drawn pixel: 255 with alpha, else 0
};

}  // namespace quenlix
