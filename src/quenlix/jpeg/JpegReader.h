#pragma once
// TJpegReader: one decompression, from a TStream or an open file, into rows of
// 3 bytes per pixel in the order blue, green, red, or of 4 with a 0 after them
// (the device format's layout, as SetDIBits writes it).
//
// Owns the decompression object with its error manager and destroys it however
// the reader ends. Every library call runs under TJpegErrorManager::Call, so a
// fatal error surfaces as EJPEGError (or as the exception a stream raised).
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

#include "quenlix/framework/classes/Stream.h"
#include "quenlix/color/ColorInput.h"
#include "quenlix/jpeg/JpegMetadata.h"

namespace quenlix {

class TSrgbTransform;

class TJpegReader {
public:
    // Creates the object, installs the comment processor and the data source.
    explicit TJpegReader(TStream& Stream);
    explicit TJpegReader(FILE* File);
    ~TJpegReader();
    TJpegReader(const TJpegReader&) = delete;
    TJpegReader& operator=(const TJpegReader&) = delete;

    // Reads the header. Refuses, with EJPEGError, images larger than the largest
    // bitmap the framework makes and colour formats other than grayscale, RGB
    // (YCbCr) and CMYK (YCCK), before anything large is allocated. The
    // decompression keeps within the limits of TJpegLimits (memory, scans).
    void ReadHeader();
    // Keeps the EXIF and ICC profile segments the header holds; before ReadHeader.
    void KeepMetadata();
    // What the kept segments say (nothing unless KeepMetadata was called).
    TJpegMetadata Metadata() const;
    // The kind of the decoded samples; after ReadHeader.
    TColorInput ColorInput() const;
    // Converts every decoded row through Transform (made for ColorInput and
    // the rows' pixel size), in place of CMYK's plain formula; before ReadRows.
    void SetRowTransform(const TSrgbTransform* Transform);
    // Report gets the fraction of the decompression done (0 to 1, not always
    // rising: libjpeg guesses a progressive file's scans), on every step
    // libjpeg reports: each row of coefficients a file of several scans is read
    // by, each call for rows. An exception it throws ends the call in progress
    // and is raised again. Empty: no reports.
    void SetProgress(std::function<void(double)> Report);
    // Output reduced to 1/Denominator (1, 2, 4 or 8) of the image's size.
    void SetScale(int Denominator, bool BlockSmoothing);
    // Rows of blue, green, red, 0 instead of blue, green, red; before Start.
    void SetFourBytesPerPixel();
    void Start();

    // The image's size as the header gives it; after ReadHeader.
    int64_t ImageWidth() const;
    int64_t ImageHeight() const;
    // The bytes of DCT coefficients libjpeg keeps for the whole image while it
    // reads a file of several scans (a progressive one), in one block per
    // component; 0 for a file of one scan. After ReadHeader.
    size_t WholeImageCoefficientBytes() const;
    // The size of the decoded rows; after Start.
    int32_t OutputWidth() const;
    int32_t OutputHeight() const;
    bool RowsLeft() const;
    // Decodes at most Count (1 to 8) rows, the next row into Rows[0] and so on,
    // each 3 (or 4) x OutputWidth bytes; returns how many it decoded.
    int32_t ReadRows(uint8_t* const* Rows, int32_t Count);
    // Reads the rest of the data up to the end-of-image marker.
    void Finish();

    // How many warnings the library gave (it writes only the first).
    long Warnings() const;

    // The reduction denominator for a ScaleRatio in per cent: the largest of 8, 4
    // and 2 that keeps the ratio times the denominator at most 100, else 1.
    static int ReductionFor(int ScaleRatio);

private:
    // libjpeg's decompression object and what goes with it.
    struct TState;
    std::unique_ptr<TState> F;
};

}  // namespace quenlix
