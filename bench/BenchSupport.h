#pragma once
// What several benchmarks share: a photo-like picture and the peak resident
// memory of one action.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "quenlix/framework/graphics/BitmapImage.h"

namespace bench {

// A device-format picture of smooth colour fields with a little noise, so that
// filters and codecs see what they see in real photos.
inline std::shared_ptr<quenlix::TBitmapImage> PhotoLikeImage(int32_t Width, int32_t Height) {
    auto image = std::make_shared<quenlix::TBitmapImage>(Width, Height, quenlix::pfDevice);
    uint32_t noise = 12345;
    for (int32_t y = 0; y < Height; ++y) {
        uint8_t* p = image->ScanLine(y);
        for (int32_t x = 0; x < Width; ++x, p += 4) {
            noise = noise * 1664525u + 1013904223u;
            const int n = static_cast<int>(noise >> 29);
            p[0] = static_cast<uint8_t>(128 + 100 * std::sin(x * 0.002) + n);
            p[1] = static_cast<uint8_t>(128 + 90 * std::cos(y * 0.003) + n);
            p[2] = static_cast<uint8_t>((x + y) / 40 + n);
            p[3] = 0;
        }
    }
    return image;
}

// A field of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:"), -1 if absent.
inline long StatusKilobytes(const char* Field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(Field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, Field) == 0) return std::strtol(line.c_str() + length + 1, nullptr, 10);
    }
    return -1;
}

// Peak resident memory of Action above the resident size before it, in bytes;
// the peak is reset through /proc/self/clear_refs.
inline double PeakBytesAbove(const std::function<void()>& Action) {
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
    }
    const long before = StatusKilobytes("VmRSS:");
    Action();
    return (StatusKilobytes("VmHWM:") - before) * 1024.0;
}

}  // namespace bench
