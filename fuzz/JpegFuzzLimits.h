#pragma once
// Shared by the JPEG fuzz targets: a tiny file may declare a frame of hundreds of
// millions of pixels, which the library accepts up to the framework's limit; such
// inputs only slow fuzzing down (and trip its memory limit), so they are skipped.
#include <cstdint>
#include <cstdio>

#include "framework/classes/Exceptions.h"
#include "framework/classes/Stream.h"
#include "quenlix/jpeg/JpegReader.h"

using namespace quenlix;

inline bool DeclaresHugeJpeg(const uint8_t* Data, size_t Size) {
    TMemoryStream input;
    if (Size != 0) input.WriteBuffer(Data, static_cast<int64_t>(Size));
    input.SetPosition(0);
    try {
        TJpegReader reader(input);
        reader.ReadHeader();
        return reader.ImageWidth() * reader.ImageHeight() > (int64_t{1} << 18);
    } catch (const Exception&) {
        return false;
    }
}

// The library's message lines would flood the fuzzer's output.
inline void SilenceStandardOutput() { std::freopen("/dev/null", "w", stdout); }
