#pragma once
/// \file
/// Limits on what one JPEG decompression may cost, process-wide settings read
/// when a reader is made.
//
// MaxMemory caps libjpeg's own memory (its max_memory_to_use). A baseline file
// needs only a few rows of it; a progressive one holds every coefficient of the
// image, 2 bytes a sample (about 3 bytes a pixel at 4:2:0, 6 at 4:4:4), so the
// default of 512 MB loads progressive files of about 170 million pixels (4:2:0)
// and refuses a 16384 x 16384 one before any bitmap is made.
//
// MaxScans caps the scans of one file: each scan of a progressive file is one
// more pass over all its coefficients, and a small file can hold thousands of
// them. Real encoders write about ten; the default is 500.
#include <cstddef>
#include <cstdint>

#include <quenlix/QuenlixExport.h>

namespace quenlix {

/// The process-wide limits of JPEG decoding (besides TPictureLimits' size
/// limits): libjpeg's own memory and the scans of one file. A file beyond
/// either is refused with EJPEGError before its pixels are decoded. Safe from
/// any thread; a reader reads them when it starts.
class QUENLIX_EXPORT TJpegLimits {
public:
    /// MaxMemory until changed: 512 MB, enough for progressive files of about
    /// 170 million pixels at 4:2:0.
    static constexpr size_t DefaultMaxMemory = size_t{512} << 20;
    /// MaxScans until changed.
    static constexpr int32_t DefaultMaxScans = 500;

    /// The most memory libjpeg may take for one decode (its max_memory_to_use), in bytes.
    static size_t MaxMemory();
    /// The most scans one file may have.
    static int32_t MaxScans();
    /// Sets MaxMemory; raises ERangeError for 0.
    static void SetMaxMemory(size_t Bytes);
    /// Sets MaxScans; raises ERangeError for 0 or a negative count.
    static void SetMaxScans(int32_t Count);
};

}  // namespace quenlix
