#include "quenlix/codecs/HeifWriter.h"

#include <algorithm>
#include <string>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/codecs/HeifHandles.h"
#include "quenlix/codecs/HeifLibrary.h"

namespace quenlix {

namespace {

heif_error AppendBytes(heif_context*, const void* Data, size_t Size, void* Output) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(Output);
    const auto* p = static_cast<const uint8_t*>(Data);
    bytes->insert(bytes->end(), p, p + Size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "Success"};
}

// The image's rows as libheif's interleaved 8-bit RGB or RGBA plane.
THeifImage RgbImage(const TBitmapImage& Image, const char* Format) {
    const bool alpha = Image.HasAlpha();
    heif_image* raw = nullptr;
    CheckHeifWrite(Heif().heif_image_create(Image.Width(), Image.Height(), heif_colorspace_RGB,
                                     alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &raw),
                   Format);
    THeifImage image(raw);
    CheckHeifWrite(Heif().heif_image_add_plane(raw, heif_channel_interleaved, Image.Width(), Image.Height(), 8), Format);
    int stride = 0;
    uint8_t* plane = Heif().heif_image_get_plane(raw, heif_channel_interleaved, &stride);
    const int channels = alpha ? 4 : 3;
    for (int32_t y = 0; y < Image.Height(); ++y) {
        const uint8_t* in = Image.ScanLine(y);
        uint8_t* out = plane + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int32_t x = 0; x < Image.Width(); ++x, in += 4, out += channels) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            if (alpha) out[3] = in[3];
        }
    }
    return image;
}

// The image's samples as libheif's 4:4:4 planes coded with the identity
// matrix: green in the luma plane, blue and red in the two chroma planes, so
// that no colour conversion rounds them; alpha in its own plane.
THeifImage IdentityImage(const TBitmapImage& Image, const heif_color_profile_nclx& Identity, const char* Format) {
    const bool alpha = Image.HasAlpha();
    heif_image* raw = nullptr;
    CheckHeifWrite(Heif().heif_image_create(Image.Width(), Image.Height(), heif_colorspace_YCbCr, heif_chroma_444, &raw),
                   Format);
    THeifImage image(raw);
    CheckHeifWrite(Heif().heif_image_set_nclx_color_profile(raw, &Identity), Format);
    // Planes in the order of a pixel's bytes: blue, green, red, alpha.
    const heif_channel channels[4] = {heif_channel_Cb, heif_channel_Y, heif_channel_Cr, heif_channel_Alpha};
    for (int c = 0; c < (alpha ? 4 : 3); ++c) {
        CheckHeifWrite(Heif().heif_image_add_plane(raw, channels[c], Image.Width(), Image.Height(), 8), Format);
        int stride = 0;
        uint8_t* plane = Heif().heif_image_get_plane(raw, channels[c], &stride);
        for (int32_t y = 0; y < Image.Height(); ++y) {
            const uint8_t* in = Image.ScanLine(y) + c;
            uint8_t* out = plane + static_cast<size_t>(y) * static_cast<size_t>(stride);
            for (int32_t x = 0; x < Image.Width(); ++x, in += 4) out[x] = *in;
        }
    }
    return image;
}

}  // namespace

const char* HeifFormatName(THeifCodec Codec) { return Codec == THeifCodec::Av1 ? "AVIF" : "HEIC"; }

std::vector<uint8_t> EncodeHeif(const TBitmapImage& Image, const THeifSaveSettings& Settings,
                                const TPictureMetadata& Metadata) {
    const char* format = HeifFormatName(Settings.Codec);
    const THeifContext context(Heif().heif_context_alloc());
    if (!context) throw EOutOfMemory("Out of memory for a HEIF encoder");
    heif_encoder* rawEncoder = nullptr;
    CheckHeifWrite(Heif().heif_context_get_encoder_for_format(
                       context.get(), Settings.Codec == THeifCodec::Av1 ? heif_compression_AV1 : heif_compression_HEVC,
                       &rawEncoder),
                   format);
    const THeifEncoder encoder(rawEncoder);
    Heif().heif_encoder_set_logging_level(encoder.get(), 0);
    CheckHeifWrite(Heif().heif_encoder_set_lossy_quality(encoder.get(), std::clamp(Settings.Quality, 1, 100)), format);
    if (Settings.Lossless) {
        CheckHeifWrite(Heif().heif_encoder_set_lossless(encoder.get(), 1), format);
        // Without chroma subsampling, or the lossless mode loses half the colour.
        Heif().heif_encoder_set_parameter_string(encoder.get(), "chroma", "444");
    }

    const THeifEncodingOptions options(Heif().heif_encoding_options_alloc());
    options->save_alpha_channel = Image.HasAlpha() ? 1 : 0;
    // Lossless: the red, green and blue samples coded as they are (the
    // identity matrix, full range, no subsampling), so no YCbCr rounding
    // changes them. The options carry the colour description from version 4.
    THeifNclx identity;
    if (Settings.Lossless) {
        identity = THeifNclx(Heif().heif_nclx_color_profile_alloc());
        if (!identity || options->version < 4)
            throw EInvalidGraphicOperation(std::string("Cannot save as lossless ") + format +
                                           ": this libheif cannot be told to code the colours unconverted");
        identity->matrix_coefficients = heif_matrix_coefficients_RGB_GBR;
        identity->color_primaries = heif_color_primaries_ITU_R_BT_709_5;
        identity->transfer_characteristics = heif_transfer_characteristic_IEC_61966_2_1;
        identity->full_range_flag = 1;
        options->output_nclx_profile = identity.get();
    }
    const THeifImage image = Settings.Lossless ? IdentityImage(Image, *identity, format) : RgbImage(Image, format);
    heif_image_handle* handle = nullptr;
    CheckHeifWrite(Heif().heif_context_encode_image(context.get(), image.get(), encoder.get(), options.get(), &handle), format);
    const THeifImageHandle encoded(handle);
    // libheif puts the offset of the TIFF header before the EXIF block itself.
    if (!Metadata.Exif.empty())
        CheckHeifWrite(Heif().heif_context_add_exif_metadata(context.get(), encoded.get(), Metadata.Exif.data(),
                                                             static_cast<int>(Metadata.Exif.size())),
                       format);
    if (!Metadata.Xmp.empty())
        CheckHeifWrite(Heif().heif_context_add_XMP_metadata(context.get(), encoded.get(), Metadata.Xmp.data(),
                                                            static_cast<int>(Metadata.Xmp.size())),
                       format);

    std::vector<uint8_t> bytes;
    heif_writer writer{1, AppendBytes};
    CheckHeifWrite(Heif().heif_context_write(context.get(), &writer, &bytes), format);
    return bytes;
}

}  // namespace quenlix
