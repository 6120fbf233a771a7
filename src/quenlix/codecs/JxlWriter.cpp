/*
 * Turns a bitmap into the bytes of a JPEG XL file, held in memory. The encoder is given its
 * threads, the basic information and the colour encoding, then the metadata boxes, then a single
 * frame. Once its input is closed, the output is pulled into a buffer that grows as needed. The
 * distance picks the mode: zero or less is lossless, above that lossy. A refused step raises an
 * exception, and the smart pointers then free the encoder and its thread pool.
 */
#include "quenlix/codecs/JxlWriter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/codecs/JxlLibrary.h"
#include "quenlix/metadata/ExifBlock.h"
#include "quenlix/metadata/ExifOrientation.h"

namespace quenlix {

namespace {

void Check(JxlEncoderStatus Status, const char* What) {
    if (Status != JXL_ENC_SUCCESS)
        throw EInvalidGraphicOperation(std::string("Cannot save as JPEG XL: the encoder refused ") + What);
}

// The image as interleaved 8-bit RGB or RGBA, which is what libjxl takes.
std::vector<uint8_t> RgbSamples(const TBitmapImage& Image, int Channels) {
    std::vector<uint8_t> samples(static_cast<size_t>(Image.Width()) * static_cast<size_t>(Image.Height()) *
                                 static_cast<size_t>(Channels));
    uint8_t* out = samples.data();
    for (int32_t y = 0; y < Image.Height(); ++y) {
        const uint8_t* in = Image.ScanLine(y);
        // Input pixels are read as four bytes each, whatever Channels is, so the image must have
        // 32 bits a pixel. A pixel stored as 10, 20, 30 comes out as 30, 20, 10.
        for (int32_t x = 0; x < Image.Width(); ++x, in += 4, out += Channels) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            if (Channels == 4) out[3] = in[3];
        }
    }
    return samples;
}

}  // namespace

float JxlDistanceForQuality(int32_t Quality) {
    const int32_t q = std::clamp<int32_t>(Quality, 1, 100);
    if (q >= 100) return 0.0f;
    // Quality 90 gives 0.1 + 10 x 0.09 = 1.0. The line reaches 6.4 at 30, and the curve below goes
    // on from there: 29 gives about 6.59.
    if (q >= 30) return static_cast<float>(0.1 + (100 - q) * 0.09);
    return static_cast<float>(6.4 + std::pow(2.5, (30 - q) / 5.0) / 6.25);
}

std::vector<uint8_t> EncodeJxl(const TBitmapImage& Image, float Distance, const TPictureMetadata& Metadata) {
    const TJxlEncoder encoder(Jxl().JxlEncoderCreate(nullptr));
    const TJxlRunner runner = MakeJxlRunner();
    if (!encoder || !runner) throw EOutOfMemory("Out of memory for a JPEG XL encoder");
    JxlEncoder* enc = encoder.get();
    Check(Jxl().JxlEncoderSetParallelRunner(enc, Jxl().JxlThreadParallelRunner, runner.get()), "its threads");
    const bool alpha = Image.HasAlpha();
    const bool lossless = Distance <= 0.0f;
    // Has to come before the first JxlEncoderAddBox.
    if (!Metadata.Empty()) Check(Jxl().JxlEncoderUseBoxes(enc), "metadata boxes");

    JxlBasicInfo info;
    Jxl().JxlEncoderInitBasicInfo(&info);
    info.xsize = static_cast<uint32_t>(Image.Width());
    info.ysize = static_cast<uint32_t>(Image.Height());
    info.bits_per_sample = 8;
    info.num_color_channels = 3;
    // libjxl counts alpha as an extra channel, so num_color_channels stays 3 even though the pixel
    // format below has 4 channels.
    info.num_extra_channels = alpha ? 1 : 0;
    info.alpha_bits = alpha ? 8 : 0;
    // Lossless keeps the samples as given; lossy works in the format's own colour space.
    info.uses_original_profile = lossless ? JXL_TRUE : JXL_FALSE;
    // The codestream says what the EXIF block says (1 when it says nothing).
    const int orientation = TExifOrientation::ReadTiff(Metadata.Exif.data(), Metadata.Exif.size());
    info.orientation = orientation >= 1 ? static_cast<JxlOrientation>(orientation) : JXL_ORIENT_IDENTITY;
    Check(Jxl().JxlEncoderSetBasicInfo(enc, &info), "the picture's size");
    JxlColorEncoding srgb;
    Jxl().JxlColorEncodingSetToSRGB(&srgb, JXL_FALSE);
    Check(Jxl().JxlEncoderSetColorEncoding(enc, &srgb), "sRGB");

    // Boxes added before the frame come before the codestream, where readers look first.
    if (!Metadata.Exif.empty()) {
        // An "Exif" box has a 4-byte offset ahead of the TIFF data, hence the conversion; the XMP
        // packet goes in as it is.
        const std::vector<uint8_t> exif = TExifBlock::OffsetForm(Metadata.Exif);
        Check(Jxl().JxlEncoderAddBox(enc, "Exif", exif.data(), exif.size(), JXL_FALSE), "the EXIF block");
    }
    if (!Metadata.Xmp.empty())
        Check(Jxl().JxlEncoderAddBox(enc, "xml ", Metadata.Xmp.data(), Metadata.Xmp.size(), JXL_FALSE), "the XMP packet");

    // The settings belong to the encoder and are freed with it.
    JxlEncoderFrameSettings* settings = Jxl().JxlEncoderFrameSettingsCreate(enc, nullptr);
    if (lossless) {
        // Depends on uses_original_profile being true above; a conversion to the format's own
        // colour space would not keep the samples exact.
        Check(Jxl().JxlEncoderSetFrameLossless(settings, JXL_TRUE), "lossless mode");
    } else {
        Check(Jxl().JxlEncoderSetFrameDistance(settings, Distance), "the distance");
    }
    const int channels = alpha ? 4 : 3;
    const std::vector<uint8_t> samples = RgbSamples(Image, channels);
    const JxlPixelFormat format{static_cast<uint32_t>(channels), JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    Check(Jxl().JxlEncoderAddImageFrame(settings, &format, samples.data(), samples.size()), "the pixels");
    // Tells the encoder that no frame or box follows, which it must know to finish the file.
    Jxl().JxlEncoderCloseInput(enc);

    std::vector<uint8_t> bytes(1 << 14);
    size_t used = 0;
    for (;;) {
        uint8_t* next = bytes.data() + used;
        size_t room = bytes.size() - used;
        const JxlEncoderStatus status = Jxl().JxlEncoderProcessOutput(enc, &next, &room);
        // Kept as an offset, not a pointer, because the resize below may move the buffer. A
        // 40,000-byte file takes it from 16,384 to 32,768 to 65,536 bytes, and the last resize
        // cuts it to 40,000.
        used = static_cast<size_t>(next - bytes.data());
        if (status == JXL_ENC_SUCCESS) break;
        if (status != JXL_ENC_NEED_MORE_OUTPUT) throw EInvalidGraphicOperation("Cannot save as JPEG XL: encoder error");
        bytes.resize(bytes.size() * 2);
    }
    bytes.resize(used);
    return bytes;
}

}  // namespace quenlix
