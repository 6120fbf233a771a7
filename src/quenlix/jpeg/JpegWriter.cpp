#include "quenlix/jpeg/JpegWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <jpeglib.h>

#include "quenlix/jpeg/JpegErrorManager.h"
#include "quenlix/jpeg/JpegStreamDestination.h"
#include "quenlix/metadata/ExifOrientation.h"
#include "quenlix/metadata/ICCProfileChunks.h"
#include "quenlix/metadata/XmpPacket.h"

namespace quenlix {

struct TJpegWriter::TState {
    TJpegErrorManager error;
    jpeg_compress_struct info{};

    TState() { info.err = error.Library(); }
    ~TState() {
        // Also after a fatal error, which already destroyed it: destroying twice is safe.
        jpeg_destroy_compress(&info);
    }
};

namespace {
// A marker segment's contents after its 2-byte length.
constexpr size_t MaxSegment = 65533;
}  // namespace

TJpegWriter::TJpegWriter(TStream& Stream, int32_t Width, int32_t Height, int PixelBytes, int Quality)
    : F(std::make_unique<TState>()) {
    jpeg_compress_struct& info = F->info;
    F->error.Call([&] {
        jpeg_create_compress(&info);
        // libjpeg-turbo reads blue, green, red (and skips a fourth byte) itself; the
        // JPEG data is the same as for RGB input (the colour space chosen for it is
        // YCbCr with a JFIF marker).
        info.in_color_space = PixelBytes == 4 ? JCS_EXT_BGRX : JCS_EXT_BGR;
        jpeg_set_defaults(&info);
        info.input_components = PixelBytes;
        info.image_width = static_cast<JDIMENSION>(Width);
        info.image_height = static_cast<JDIMENSION>(Height);
        jpeg_set_quality(&info, Quality, TRUE);
        info.smoothing_factor = 0;
        info.dct_method = JDCT_ISLOW;
        info.optimize_coding = TRUE;
        jpeg_stream_dest(&info, Stream);
    });
}

TJpegWriter::~TJpegWriter() = default;

void TJpegWriter::Start() {
    F->error.Call([&] { jpeg_start_compress(&F->info, TRUE); });
}

void TJpegWriter::WriteMarker(int Marker, const std::vector<uint8_t>& Contents) {
    const JOCTET* data = Contents.data();
    const auto size = static_cast<unsigned>(Contents.size());
    F->error.Call([&] { jpeg_write_marker(&F->info, Marker, data, size); });
}

void TJpegWriter::WriteMetadata(const TJpegMetadata& Metadata) {
    int orientation = Metadata.Orientation;
    if (!Metadata.Exif.empty()) {
        if (Metadata.Exif.size() <= MaxSegment - TExifOrientation::SignatureSize) {
            std::vector<uint8_t> segment(TExifOrientation::SignatureSize + Metadata.Exif.size());
            std::memcpy(segment.data(), "Exif\0", TExifOrientation::SignatureSize);
            std::copy(Metadata.Exif.begin(), Metadata.Exif.end(), segment.begin() + TExifOrientation::SignatureSize);
            WriteMarker(JPEG_APP0 + 1, segment);
            orientation = 0;
        } else {
            // One segment holds 64 KB: the rest is dropped, but the picture
            // keeps the orientation its stored rows need.
            if (const int own = TExifOrientation::ReadTiff(Metadata.Exif.data(), Metadata.Exif.size())) orientation = own;
            WriteJpegMessageLine(("EXIF block of " + std::to_string(Metadata.Exif.size()) +
                                  " bytes left out: a JPEG segment holds " + std::to_string(MaxSegment) +
                                  (orientation >= 1 && orientation <= 8 ? "; only its orientation is kept" : ""))
                                     .c_str());
        }
    }
    if (orientation >= 1 && orientation <= 8) WriteMarker(JPEG_APP0 + 1, TExifOrientation::Block(orientation));
    if (!Metadata.Xmp.empty()) {
        const std::vector<uint8_t> segment = TXmpPacket::App1(Metadata.Xmp);
        if (segment.size() <= MaxSegment) WriteMarker(JPEG_APP0 + 1, segment);
    }
    for (const std::vector<uint8_t>& segment : TICCProfileChunks::Split(Metadata.ICCProfile))
        WriteMarker(JPEG_APP0 + 2, segment);
}

bool TJpegWriter::RowsLeft() const { return F->info.next_scanline < F->info.image_height; }

void TJpegWriter::WriteRows(uint8_t* const* Rows, int32_t Count) {
    auto rows = const_cast<JSAMPARRAY>(Rows);
    F->error.Call([&] { jpeg_write_scanlines(&F->info, rows, static_cast<JDIMENSION>(Count)); });
}

void TJpegWriter::Finish() {
    F->error.Call([&] { jpeg_finish_compress(&F->info); });
}

}  // namespace quenlix
