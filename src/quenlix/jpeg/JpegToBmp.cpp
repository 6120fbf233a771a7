#include "quenlix/jpeg/JpegToBmp.h"

#include <algorithm>
#include <vector>

#include "quenlix/framework/gdi/DibStride.h"
#include "quenlix/framework/graphics/BmpCodec.h"
#include "quenlix/jpeg/DibStrip.h"
#include "quenlix/jpeg/JpegReader.h"
#include "quenlix/jpeg/StripWriterThread.h"

namespace quenlix {

namespace {

// Rows per strip handed to the writer, and strips in flight: enough for the
// writer to keep up without holding more than a few MB.
constexpr int32_t StripRows = 32;
constexpr int StripBuffers = 4;

}  // namespace

TJpegToBmp::TJpegToBmp(FILE* File, const TJpegToBmpSettings& Settings)
    : FReader(std::make_unique<TJpegReader>(File)) {
    TJpegReader& reader = *FReader;
    reader.KeepMetadata();
    reader.ReadHeader();
    reader.SetScale(TJpegReader::ReductionFor(Settings.ScaleRatio), Settings.BlockSmoothing);
    const TJpegMetadata metadata = reader.Metadata();
    const bool turns = Settings.Orientation == TOrientationUse::Upright && metadata.Orientation > 1;
    const bool converts = Settings.Profile == TProfileUse::ConvertToSrgb && !metadata.ICCProfile.empty();
    FDirect = !turns && !converts;
}

TJpegToBmp::~TJpegToBmp() = default;

size_t TJpegToBmp::CoefficientBytes() const { return FReader->WholeImageCoefficientBytes(); }

void TJpegToBmp::Write(TStream& Output) {
    TJpegReader& reader = *FReader;
    reader.Start();
    const int32_t width = reader.OutputWidth();
    const int32_t height = reader.OutputHeight();
    const std::vector<uint8_t> head = Bmp24Head(width, height);
    const auto stride = static_cast<size_t>(DibStride(width, 24));

    try {
        Output.WriteBuffer(head.data(), static_cast<int64_t>(head.size()));
    } catch (...) {
        FOutputFailed = true;
        throw;
    }
    TStripWriterThread writer(Output, stride * StripRows, StripBuffers);
    const auto collect = [&](auto&& Step) {
        try {
            return Step();
        } catch (...) {
            FOutputFailed = true;
            throw;
        }
    };
    // Strip by strip from the top; in a strip the rows lie bottom-up, as in
    // the file, and their padding stays as the buffer was made: zero.
    uint8_t* rows[TDibStrip::MaxRows];
    int32_t top = 0;
    while (top < height && reader.RowsLeft()) {
        uint8_t* strip = collect([&] { return writer.Acquire(); });
        const int32_t count = std::min(StripRows, height - top);
        int32_t done = 0;
        while (done < count && reader.RowsLeft()) {
            const int32_t asked = std::min<int32_t>(count - done, TDibStrip::MaxRows);
            for (int32_t i = 0; i < asked; ++i) rows[i] = strip + static_cast<size_t>(count - 1 - done - i) * stride;
            done += reader.ReadRows(rows, asked);
        }
        const int64_t offset =
            static_cast<int64_t>(head.size()) + static_cast<int64_t>(height - top - count) * static_cast<int64_t>(stride);
        writer.Submit(strip, static_cast<size_t>(count) * stride, offset);
        top += count;
    }
    collect([&] {
        writer.Finish();
        return 0;
    });
    reader.Finish();
}

}  // namespace quenlix
