#pragma once
// TJpegToBmp: a JPEG file decoded straight into a 24-bit BMP file, for a
// program that only converts (the quenlix tool's convert). The bytes are
// those that TQuenlix::LoadJPEGFile followed by a 24-bit BMP save gives for the
// same settings, without the 32-bit bitmap between them: libjpeg writes blue,
// green, red rows, which are already the file's, into strips in the file's
// bottom-up order, and a second thread writes each strip at its place while
// the next is decoded. So the process holds a few strips (and, for a
// progressive file, libjpeg's coefficients), not the picture.
//
// Pictures that must be turned upright or converted from their profile, which
// needs the whole picture, are not done here (Direct() is false): the caller
// loads them into the control as usual.
#include <cstddef>
#include <cstdio>
#include <memory>

#include "quenlix/framework/classes/Stream.h"
#include "quenlix/metadata/PhotoFixes.h"

namespace quenlix {

class TJpegReader;

struct TJpegToBmpSettings {
    int ScaleRatio = 100;  // TQuenlix::ScaleRatio
    bool BlockSmoothing = true;
    TOrientationUse Orientation = TOrientationUse::Upright;
    TProfileUse Profile = TProfileUse::ConvertToSrgb;
};

class TJpegToBmp {
public:
    // Reads the file's header from File (open, at its start); raises
    // EJPEGError (or the limits' refusals) as LoadJPEGFile does.
    TJpegToBmp(FILE* File, const TJpegToBmpSettings& Settings);
    ~TJpegToBmp();
    TJpegToBmp(const TJpegToBmp&) = delete;
    TJpegToBmp& operator=(const TJpegToBmp&) = delete;

    // Whether the decoded rows are the result as they come: nothing to turn
    // (no orientation asked for, or none other than 1), no profile to convert.
    bool Direct() const { return FDirect; }
    // What libjpeg will allocate for the whole image's coefficients (a
    // progressive file), 0 when it decodes as it reads.
    size_t CoefficientBytes() const;
    // Decodes the picture and writes the whole BMP file to Output (from its
    // start). A failure of the stream is raised as the stream raised it, after
    // OutputFailed() became true; a failure of the decoding as libjpeg's.
    void Write(TStream& Output);
    bool OutputFailed() const { return FOutputFailed; }

private:
    std::unique_ptr<TJpegReader> FReader;
    bool FDirect = false;
    bool FOutputFailed = false;
};

}  // namespace quenlix
