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

#include <jpeglib.h>

#include "framework/classes/Stream.h"
#include "quenlix/jpeg/JpegErrorManager.h"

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
    // (YCbCr) and CMYK (YCCK), before anything large is allocated.
    void ReadHeader();
    // Output reduced to 1/Denominator (1, 2, 4 or 8) of the image's size.
    void SetScale(int Denominator, bool BlockSmoothing);
    // Rows of blue, green, red, 0 instead of blue, green, red; before Start.
    void SetFourBytesPerPixel();
    void Start();

    int32_t OutputWidth() const { return static_cast<int32_t>(FInfo.output_width); }
    int32_t OutputHeight() const { return static_cast<int32_t>(FInfo.output_height); }
    bool RowsLeft() const { return FInfo.output_scanline < FInfo.output_height; }
    // Decodes at most Count (1 to 8) rows, the next row into Rows[0] and so on,
    // each 3 (or 4) x OutputWidth bytes; returns how many it decoded.
    int32_t ReadRows(uint8_t* const* Rows, int32_t Count);
    // Reads the rest of the data up to the end-of-image marker.
    void Finish();

    jpeg_decompress_struct& Info() { return FInfo; }

    // The reduction denominator for a ScaleRatio in per cent: the largest of 8, 4
    // and 2 that keeps the ratio times the denominator at most 100, else 1.
    static int ReductionFor(int ScaleRatio);

private:
    void Create();
    void ConvertCMYKRows(uint8_t* const* Rows, int32_t Count);
    void ClearFourthBytes(uint8_t* const* Rows, int32_t Count);

    TJpegErrorManager FError;
    jpeg_decompress_struct FInfo{};
    bool FConvertCMYK = false;
    int FPixelBytes = 3;
    JSAMPARRAY FSamples = nullptr;  // image pool; for CMYK only
};
