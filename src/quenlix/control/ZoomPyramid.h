#pragma once
// TZoomPyramid: a picture halved again and again, kept for drawing it smoothed
// below zoom 1 without reading the whole picture on every paint.
//
// Level k (k >= 1) is the picture area-averaged (straight alpha weighted, as
// SmoothStretch does) to llround(width / 2^k) x llround(height / 2^k) pixels
// (at least 1 x 1), made from level k - 1 (level 0 is the picture) with
// SmoothStretch's exact rational weights. Odd sizes round half up, so level k
// is the size of the picture zoomed to 2^-k, and a drawing at that zoom
// copies it; a level is then a pixel more or less than half of the one
// before, which the weights take into account, not dropped or repeated. A
// picture without alpha keeps 24-bit levels when it is 24-bit.
//
// Levels are made only while all the levels up to them hold at most a third
// of the picture's bytes (MaxLevel); the level drawn for a zoom below that is
// the coarsest allowed. The levels belong to one state of the picture's pixels
// (its image and pixels stamp: Follow); a job (Job), run on any thread, makes
// the levels up to one into a store shared with the paint under a lock, so a
// job that ends after the pixels changed fills a store nobody reads.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/framework/graphics/Types.h"

namespace quenlix {

class TZoomPyramid {
public:
    // Level Level's size (X across, Y down) for a picture of Width x Height.
    static TPoint LevelSize(int32_t Width, int32_t Height, int32_t Level);
    // The coarsest level of a picture of Width x Height at Bits per pixel that
    // keeps the levels up to it within a third of the picture's bytes.
    static int32_t MaxLevel(int32_t Width, int32_t Height, int Bits);
    // Level Level made from the level before (Finer), as Job makes it.
    static std::shared_ptr<TBitmapImage> Halve(const TBitmapImage& Finer, int32_t Width, int32_t Height);

    // From now on, the levels of Bitmap's pixels as they are: the levels made
    // for other pixels are let go.
    void Follow(const TBitmap& Bitmap);
    // Lets every level go.
    void Clear();
    // The finest level whose size is at least Width x Height (the place a
    // picture is drawn into), within MaxLevel; 0 for the picture itself.
    int32_t LevelFor(int32_t Width, int32_t Height) const;
    // Level Level when it is made (nullptr before; Level 0: nullptr, the picture).
    std::shared_ptr<TBitmapImage> Level(int32_t Level) const;
    // The level made nearest to Level (ties to the finer one); 0 when none is.
    int32_t NearestMade(int32_t Level) const;
    // The work that makes the levels up to Level from the finest made below it,
    // for the pixels followed now; runs on any thread, once.
    std::function<void()> Job(int32_t Level) const;
    // The bytes the levels made hold.
    size_t Bytes() const;
    // Changes whenever the levels start afresh (Follow of other pixels, Clear).
    uint64_t Generation() const { return FGeneration; }

private:
    struct TStore {
        mutable std::mutex Lock;
        std::vector<std::shared_ptr<TBitmapImage>> Levels;  // [k - 1]: level k, nullptr until made
    };
    static void Make(TStore& Store, const TBitmap& Picture, int32_t Level);

    std::shared_ptr<TStore> FStore;
    TBitmap FPicture;  // shares the followed bitmap's image
    const TBitmapImage* FSource = nullptr;  // compared, never read
    uint64_t FStamp = 0;
    uint64_t FGeneration = 0;
};

}  // namespace quenlix
