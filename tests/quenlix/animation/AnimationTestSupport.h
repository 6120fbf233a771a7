#pragma once
// Helpers of the animation tests: loading bytes into a graphic, comparing a
// composed frame with a reference, restoring the picture limits, bounding the
// memory of a death-test child.
#include <cstdint>
#include <string>

#include "AnimationFixtures.h"
#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/framework/graphics/Graphic.h"

void LoadFromBytes(quenlix::TGraphic& Graphic, const std::string& Bytes);
// Alpha equal (an image without alpha is opaque), colours equal where opaque.
void ExpectSameFrame(const quenlix::TBitmapImage& Image, const TRgbaFrame& Reference, const std::string& What);
// Lets the process's data grow by at most Bytes from now (RLIMIT_DATA).
void LimitDataGrowth(int64_t Bytes);

class TPictureLimitsGuard {
public:
    TPictureLimitsGuard();
    ~TPictureLimitsGuard();

private:
    int32_t FSide;
    int64_t FPixels;
};
