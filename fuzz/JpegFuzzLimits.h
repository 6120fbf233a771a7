#pragma once
// Shared by the JPEG fuzz targets: lower picture limits (FuzzLimits.h) and
// libjpeg's own caps, so that a tiny file declaring a huge frame or thousands
// of progressive scans is refused quickly by the library's own checks.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "FuzzLimits.h"
#include "quenlix/jpeg/JpegLimits.h"

// One megapixel: a progressive file holds all its coefficients (up to 6 bytes
// a pixel) and passes over them once a scan.
inline void LowerJpegLimitsForFuzzing() {
    LowerPictureLimitsForFuzzing(int64_t{1} << 20);
    quenlix::TJpegLimits::SetMaxMemory(size_t{32} << 20);
    quenlix::TJpegLimits::SetMaxScans(100);
}

// The library's message lines would flood the fuzzer's output.
inline void SilenceStandardOutput() { std::freopen("/dev/null", "w", stdout); }
