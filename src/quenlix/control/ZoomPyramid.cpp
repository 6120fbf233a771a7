/*
 * Makes and stores ever smaller copies of one picture, so that a reduced drawing can start from a
 * copy near its own size. A caller names the pixels with Follow, asks LevelFor which copy suits a
 * place, and runs what Job returns while Level still has nothing. The work resamples outside the
 * store's lock and takes it only to look up or publish a copy, so painting and building can
 * overlap.
 */
#include "quenlix/control/ZoomPyramid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "quenlix/control/SmoothStretch.h"

namespace quenlix {

namespace {
// Works from the full length, not from the level before, so rounding does not add up: 5 gives 3 at
// level 1 (2.5 rounds up) and 1 at level 2 (1.25), where halving the 3 would give 2.
int32_t Halved(int32_t Length, int32_t Level) {
    return std::max<int32_t>(1, static_cast<int32_t>(std::llround(std::ldexp(static_cast<double>(Length), -Level))));
}

int64_t ImageBytes(int32_t Width, int32_t Height, int Bits) {
    return TBitmapImage::StrideFor(Width, Bits) * Height;
}

// Levels of a 24-bit picture stay 24-bit: a quarter less memory, read as fast.
std::shared_ptr<TBitmapImage> As24Bit(const TBitmapImage& Image) {
    auto out = std::make_shared<TBitmapImage>(Image.Width(), Image.Height(), pf24bit);
    for (int32_t y = 0; y < Image.Height(); ++y) {
        const uint8_t* in = Image.ScanLine(y);
        uint8_t* to = out->ScanLine(y);
        // Image must have four bytes a pixel; the fourth is dropped, so pixel 2 goes from byte 8
        // to byte 6.
        for (int32_t x = 0; x < Image.Width(); ++x) std::memcpy(to + 3 * static_cast<size_t>(x), in + 4 * static_cast<size_t>(x), 3);
    }
    return out;
}
}  // namespace

TPoint TZoomPyramid::LevelSize(int32_t Width, int32_t Height, int32_t Level) {
    if (Level <= 0) return {Width, Height};
    return {Halved(Width, Level), Halved(Height, Level)};
}

int32_t TZoomPyramid::MaxLevel(int32_t Width, int32_t Height, int Bits) {
    if (Width <= 0 || Height <= 0) return 0;
    const int levelBits = Bits == 24 ? 24 : 32;
    // A level has about a quarter of the bytes of the one before when the depth stays the same,
    // and 1/4 + 1/16 + ... stays below a third. An 8-bit picture of 100 x 100 with 100-byte rows
    // has a budget of 3333, but its 50 x 50 level at 32 bits needs 10000, so the answer is 0.
    const int64_t budget = ImageBytes(Width, Height, Bits) / 3;
    int64_t used = 0;
    int32_t level = 0;
    while (true) {
        const TPoint next = LevelSize(Width, Height, level + 1);
        const TPoint now = LevelSize(Width, Height, level);
        if (next.X == now.X && next.Y == now.Y) return level;  // 1 x 1: nothing smaller
        used += ImageBytes(next.X, next.Y, levelBits);
        if (used > budget) return level;
        ++level;
    }
}

std::shared_ptr<TBitmapImage> TZoomPyramid::Halve(const TBitmapImage& Finer, int32_t Width, int32_t Height) {
    std::unique_ptr<TBitmapImage> made = SmoothStretch(Finer, Width, Height, {0, 0, Width, Height});
    if (Finer.BitsPerPixel() == 24) return As24Bit(*made);
    return std::shared_ptr<TBitmapImage>(std::move(made));
}

void TZoomPyramid::Follow(const TBitmap& Bitmap) {
    if (FStore && FSource == Bitmap.Image() && FStamp == Bitmap.PixelsStamp()) return;
    Clear();
    // A fresh store, not an emptied one: a job still running for the old pixels keeps its own
    // store and cannot publish into this one.
    FStore = std::make_shared<TStore>();
    FPicture.Assign(&Bitmap);
    FSource = Bitmap.Image();
    FStamp = Bitmap.PixelsStamp();
}

void TZoomPyramid::Clear() {
    ++FGeneration;
    FStore.reset();
    FPicture.Assign(nullptr);
    FSource = nullptr;
    FStamp = 0;
}

int32_t TZoomPyramid::LevelFor(int32_t Width, int32_t Height) const {
    const TBitmapImage* picture = FPicture.Image();
    if (picture == nullptr) return 0;
    const int32_t most = MaxLevel(picture->Width(), picture->Height(), picture->BitsPerPixel());
    int32_t level = 0;
    // Both sides must be large enough. For a 1000 x 800 picture drawn into 300 x 240, level 1 (500
    // x 400) will do and level 2 (250 x 200) is too small, so the answer is 1.
    while (level < most) {
        const TPoint next = LevelSize(picture->Width(), picture->Height(), level + 1);
        if (next.X < Width || next.Y < Height) break;
        ++level;
    }
    return level;
}

std::shared_ptr<TBitmapImage> TZoomPyramid::Level(int32_t Level) const {
    if (!FStore || Level <= 0) return nullptr;
    const std::lock_guard<std::mutex> lock(FStore->Lock);
    return static_cast<size_t>(Level) <= FStore->Levels.size() ? FStore->Levels[static_cast<size_t>(Level - 1)]
                                                               : nullptr;
}

int32_t TZoomPyramid::NearestMade(int32_t Level) const {
    if (!FStore) return 0;
    const std::lock_guard<std::mutex> lock(FStore->Lock);
    const auto made = [&](int32_t k) {
        return k >= 1 && static_cast<size_t>(k) <= FStore->Levels.size() && FStore->Levels[static_cast<size_t>(k - 1)];
    };
    // Searches outward from Level, finer side first: with levels 1 and 5 made, asking for 3 gives
    // 1. A level coarser than twice Level is not reached, and the answer is then 0.
    for (int32_t d = 0; d <= Level; ++d) {
        if (made(Level - d)) return Level - d;
        if (made(Level + d)) return Level + d;
    }
    return 0;
}

size_t TZoomPyramid::Bytes() const {
    if (!FStore) return 0;
    const std::lock_guard<std::mutex> lock(FStore->Lock);
    size_t bytes = 0;
    for (const auto& level : FStore->Levels)
        if (level) bytes += level->SizeInBytes();
    return bytes;
}

std::function<void()> TZoomPyramid::Job(int32_t Level) const {
    if (!FStore || FPicture.Image() == nullptr || Level <= 0) return [] {};
    // The job holds the store and the pixels (shared: a change copies them first).
    auto picture = std::make_shared<TBitmap>();
    picture->Assign(&FPicture);
    return [store = FStore, picture, Level] { Make(*store, *picture, Level); };
}

void TZoomPyramid::Make(TStore& Store, const TBitmap& Picture, int32_t Level) {
    const TBitmapImage& image = *Picture.Image();
    std::shared_ptr<TBitmapImage> from;
    int32_t made = 0;
    {
        const std::lock_guard<std::mutex> lock(Store.Lock);
        // The list only grows, so the slots up to Level stay valid after the lock is released
        // below.
        if (Store.Levels.size() < static_cast<size_t>(Level)) Store.Levels.resize(static_cast<size_t>(Level));
        for (int32_t k = Level; k >= 1; --k)
            if (Store.Levels[static_cast<size_t>(k - 1)]) {
                from = Store.Levels[static_cast<size_t>(k - 1)];
                made = k;
                break;
            }
    }
    for (int32_t k = made + 1; k <= Level; ++k) {
        const TPoint size = LevelSize(image.Width(), image.Height(), k);
        std::shared_ptr<TBitmapImage> next = Halve(from ? *from : image, size.X, size.Y);
        const std::lock_guard<std::mutex> lock(Store.Lock);
        auto& slot = Store.Levels[static_cast<size_t>(k - 1)];
        if (!slot) slot = std::move(next);  // another job may have been first
        // Continues from the published copy, so a duplicate made by a second job is dropped.
        from = slot;
    }
}

}  // namespace quenlix
