#include "quenlix/jpeg/JpegWriter.h"

#include "quenlix/jpeg/JpegStreamDestination.h"

TJpegWriter::TJpegWriter(TStream& Stream, int32_t Width, int32_t Height, int PixelBytes) {
    FInfo.err = &FError.pub;
    FError.Call([&] {
        jpeg_create_compress(&FInfo);
        // libjpeg-turbo reads blue, green, red (and skips a fourth byte) itself; the
        // JPEG data is the same as for RGB input (the colour space chosen for it is
        // YCbCr with a JFIF marker).
        FInfo.in_color_space = PixelBytes == 4 ? JCS_EXT_BGRX : JCS_EXT_BGR;
        jpeg_set_defaults(&FInfo);
        FInfo.input_components = PixelBytes;
        FInfo.image_width = static_cast<JDIMENSION>(Width);
        FInfo.image_height = static_cast<JDIMENSION>(Height);
        jpeg_set_quality(&FInfo, 85, TRUE);
        FInfo.smoothing_factor = 0;
        FInfo.dct_method = JDCT_ISLOW;
        FInfo.optimize_coding = TRUE;
        jpeg_stream_dest(&FInfo, Stream);
    });
}

TJpegWriter::~TJpegWriter() {
    // Also after a fatal error, which already destroyed it: destroying twice is safe.
    jpeg_destroy_compress(&FInfo);
}

void TJpegWriter::Start() {
    FError.Call([&] { jpeg_start_compress(&FInfo, TRUE); });
}

void TJpegWriter::WriteRows(uint8_t* const* Rows, int32_t Count) {
    auto rows = const_cast<JSAMPARRAY>(Rows);
    FError.Call([&] { jpeg_write_scanlines(&FInfo, rows, static_cast<JDIMENSION>(Count)); });
}

void TJpegWriter::Finish() {
    FError.Call([&] { jpeg_finish_compress(&FInfo); });
}
