/*
 * Holds what the animation tests share. Graphics are loaded from a byte string through a rewound
 * memory stream, composed frames are compared pixel by pixel with BGRA references, and a guard
 * object keeps the picture limits and puts them back when it leaves scope. The data cap is
 * different: it cannot be undone, so it belongs in a child process that exits afterwards.
 */
#include "AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/resource.h>

#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/graphics/PictureLimits.h"

using namespace quenlix;

void LoadFromBytes(TGraphic& Graphic, const std::string& Bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    stream.SetPosition(0);
    Graphic.LoadFromStream(stream);
}

void ExpectSameFrame(const TBitmapImage& Image, const TRgbaFrame& Reference, const std::string& What) {
    ASSERT_EQ(Image.BitsPerPixel(), 32) << What;
    ASSERT_EQ(static_cast<size_t>(Image.Width()) * Image.Height() * 4, Reference.size()) << What;
    int differences = 0;
    for (int32_t y = 0; y < Image.Height(); ++y)
        for (int32_t x = 0; x < Image.Width(); ++x) {
            // Both sides are four bytes a pixel, and the size check above keeps r inside
            // Reference.
            const uint8_t* p = Image.ScanLine(y) + x * 4;
            const uint8_t* r = Reference.data() + (static_cast<size_t>(y) * Image.Width() + x) * 4;
            const uint8_t alpha = Image.HasAlpha() ? p[3] : 255;
            const bool same = alpha == r[3] && (alpha == 0 || (p[0] == r[0] && p[1] == r[1] && p[2] == r[2]));
            // The count goes on past three, but only the first three pixels are printed.
            if (!same && ++differences <= 3)
                ADD_FAILURE() << What << ": pixel (" << x << ", " << y << ") is " << int(p[0]) << "," << int(p[1])
                              << "," << int(p[2]) << "," << int(alpha) << ", reference " << int(r[0]) << ","
                              << int(r[1]) << "," << int(r[2]) << "," << int(r[3]);
        }
    EXPECT_EQ(differences, 0) << What;
}

void LimitDataGrowth(int64_t Bytes) {
    // VmData: the process's private data now, in kB.
    std::ifstream status("/proc/self/status");
    std::string line;
    int64_t dataKb = 0;
    while (std::getline(status, line))
        if (line.rfind("VmData:", 0) == 0) dataKb = std::stoll(line.substr(7));
    const rlim_t limit = static_cast<rlim_t>(dataKb * 1024 + Bytes);
    // Hard and soft limit are both lowered, so an ordinary process cannot raise them again.
    const rlimit value{limit, limit};
    if (setrlimit(RLIMIT_DATA, &value) != 0) std::exit(90);
}

TPictureLimitsGuard::TPictureLimitsGuard() : FSide(TPictureLimits::MaxSide()), FPixels(TPictureLimits::MaxPixels()) {}

TPictureLimitsGuard::~TPictureLimitsGuard() {
    TPictureLimits::SetMaxSide(FSide);
    TPictureLimits::SetMaxPixels(FPixels);
}
