#include "quenlix/codecs/JxlReader.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/ParallelFor.h"
#include "quenlix/framework/graphics/PictureLimits.h"
#include "quenlix/codecs/JxlLibrary.h"
#include "quenlix/color/HdrToneMap.h"
#include "quenlix/color/PrimariesProfile.h"
#include "quenlix/metadata/ExifBlock.h"

namespace quenlix {

namespace {

// Where the decoder's rows go: converted as they come, from any of its threads
// (each call writes its own pixels), so no second full-size buffer is made.
struct TRowTarget {
    TBitmapImage* Image;
    int Channels;  // 1 to 4: gray, gray and alpha, RGB, RGBA
    // For PQ and HLG pictures, given as 16-bit samples: each colour sample's
    // 8-bit level (HdrToneMap.h); empty for 8-bit rows.
    std::vector<uint8_t> ToneMap;
};

void StoreRow(void* Opaque, size_t X, size_t Y, size_t Count, const void* Pixels) {
    const auto& target = *static_cast<const TRowTarget*>(Opaque);
    const auto* in = static_cast<const uint8_t*>(Pixels);
    uint8_t* out = target.Image->ScanLine(static_cast<int32_t>(Y)) + X * 4;
    for (size_t i = 0; i < Count; ++i, out += 4) {
        switch (target.Channels) {
            case 1: out[0] = out[1] = out[2] = in[0]; out[3] = 0; in += 1; break;
            case 2: out[0] = out[1] = out[2] = in[0]; out[3] = in[1]; in += 2; break;
            case 3: out[0] = in[2]; out[1] = in[1]; out[2] = in[0]; out[3] = 0; in += 3; break;
            default: out[0] = in[2]; out[1] = in[1]; out[2] = in[0]; out[3] = in[3]; in += 4; break;
        }
    }
}

// 16-bit rows of a PQ or HLG picture: colour through the tone map, alpha
// scaled to 8 bits with rounding.
void StoreHdrRow(void* Opaque, size_t X, size_t Y, size_t Count, const void* Pixels) {
    const auto& target = *static_cast<const TRowTarget*>(Opaque);
    const auto* in = static_cast<const uint16_t*>(Pixels);
    const uint8_t* map = target.ToneMap.data();
    const auto alpha = [](uint16_t v) { return static_cast<uint8_t>((uint32_t{v} * 255 + 32767) / 65535); };
    uint8_t* out = target.Image->ScanLine(static_cast<int32_t>(Y)) + X * 4;
    for (size_t i = 0; i < Count; ++i, out += 4) {
        switch (target.Channels) {
            case 1: out[0] = out[1] = out[2] = map[in[0]]; out[3] = 0; in += 1; break;
            case 2: out[0] = out[1] = out[2] = map[in[0]]; out[3] = alpha(in[1]); in += 2; break;
            case 3: out[0] = map[in[2]]; out[1] = map[in[1]]; out[2] = map[in[0]]; out[3] = 0; in += 3; break;
            default: out[0] = map[in[2]]; out[1] = map[in[1]]; out[2] = map[in[0]]; out[3] = alpha(in[3]); in += 4; break;
        }
    }
}

// PQ or HLG by the colour encoding; nothing for an ICC-described picture.
std::optional<THdrTransfer> HdrTransferOf(const JxlColorEncoding& Color) {
    if (Color.transfer_function == JXL_TRANSFER_FUNCTION_PQ) return THdrTransfer::Pq;
    if (Color.transfer_function == JXL_TRANSFER_FUNCTION_HLG) return THdrTransfer::Hlg;
    return std::nullopt;
}

// The profile of tone-mapped pixels: the encoding's primaries with sRGB's
// curve (what the tone map ends in); none for sRGB's primaries or gray.
std::vector<uint8_t> ToneMappedProfile(const JxlColorEncoding& Color) {
    if (Color.color_space != JXL_COLOR_SPACE_RGB ||
        (Color.primaries == JXL_PRIMARIES_SRGB && Color.white_point == JXL_WHITE_POINT_D65))
        return {};
    const TChromaticities primaries = {Color.primaries_red_xy[0],   Color.primaries_red_xy[1],
                                       Color.primaries_green_xy[0], Color.primaries_green_xy[1],
                                       Color.primaries_blue_xy[0],  Color.primaries_blue_xy[1],
                                       Color.white_point_xy[0],     Color.white_point_xy[1]};
    return MatrixProfile(primaries, TToneCurve::Srgb);
}

bool IsSrgb(const JxlColorEncoding& Color) {
    return Color.color_space != JXL_COLOR_SPACE_XYB && Color.color_space != JXL_COLOR_SPACE_UNKNOWN &&
           Color.white_point == JXL_WHITE_POINT_D65 && Color.transfer_function == JXL_TRANSFER_FUNCTION_SRGB &&
           (Color.color_space == JXL_COLOR_SPACE_GRAY || Color.primaries == JXL_PRIMARIES_SRGB);
}

// The profile of the pixels the decoder gives: none when they are sRGB.
std::vector<uint8_t> DataProfile(const JxlDecoder* Decoder) {
    JxlColorEncoding encoded;
    if (Jxl().JxlDecoderGetColorAsEncodedProfile(Decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &encoded) ==
            JXL_DEC_SUCCESS &&
        IsSrgb(encoded))
        return {};
    size_t size = 0;
    if (Jxl().JxlDecoderGetICCProfileSize(Decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) != JXL_DEC_SUCCESS ||
        size == 0)
        return {};
    std::vector<uint8_t> profile(size);
    if (Jxl().JxlDecoderGetColorAsICCProfile(Decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, profile.data(), size) !=
        JXL_DEC_SUCCESS)
        return {};
    return profile;
}

// Gray pictures, and PQ or HLG ones as 16-bit samples: rows through the
// callbacks above into a 32-bit image.
void SetRowCallback(JxlDecoder* Decoder, TJxlPicture& Picture, TRowTarget& Target, const JxlBasicInfo& Info,
                    uint32_t Channels, const std::optional<THdrTransfer>& Hdr) {
    Picture.Image = std::make_shared<TBitmapImage>(static_cast<int32_t>(Info.xsize), static_cast<int32_t>(Info.ysize),
                                                   pfDevice);
    if (Info.alpha_bits > 0) Picture.Image->SetAlphaFormat(afDefined);
    Target.Image = Picture.Image.get();
    Target.Channels = static_cast<int>(Channels);
    if (Hdr) Target.ToneMap = HdrToSdrTable(*Hdr, 16);
    const JxlPixelFormat format{Channels, Hdr ? JXL_TYPE_UINT16 : JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    if (Jxl().JxlDecoderSetImageOutCallback(Decoder, &format, Hdr ? StoreHdrRow : StoreRow, &Target) != JXL_DEC_SUCCESS)
        throw EInvalidGraphic(std::string("Invalid JPEG XL file: its pixels cannot be given as ") + (Hdr ? "16" : "8") +
                              "-bit samples");
}

// 8-bit colour pictures: libjxl writes RGB (24-bit image) or RGBA (32-bit,
// straight alpha) straight into the image's rows, which are then swapped to
// the image's blue, green, red order in place. No other full-size buffer is
// made, and libjxl's threads write the rows.
void SetBitmapBuffer(JxlDecoder* Decoder, TJxlPicture& Picture, const JxlBasicInfo& Info, uint32_t Channels) {
    const bool alpha = Channels == 4;
    auto image = std::make_shared<TBitmapImage>(static_cast<int32_t>(Info.xsize), static_cast<int32_t>(Info.ysize),
                                                alpha ? pfDevice : pf24bit);
    if (alpha) image->SetAlphaFormat(afDefined);
    // Rows padded to the image's stride, as libjxl's alignment of rows.
    const JxlPixelFormat format{Channels, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, static_cast<size_t>(image->Stride())};
    size_t size = 0;
    if (Jxl().JxlDecoderImageOutBufferSize(Decoder, &format, &size) != JXL_DEC_SUCCESS || size > image->SizeInBytes() ||
        Jxl().JxlDecoderSetImageOutBuffer(Decoder, &format, image->Bits(), image->SizeInBytes()) != JXL_DEC_SUCCESS)
        throw EInvalidGraphic("Invalid JPEG XL file: its pixels cannot be given as 8-bit samples");
    Picture.Image = std::move(image);
}

// RGB(A) rows into blue, green, red (alpha), the rows split over the cores.
void SwapRedAndBlue(TBitmapImage& Image) {
    const int32_t width = Image.Width();
    const int step = Image.BitsPerPixel() / 8;
    ParallelFor(Image.Height(), (1 << 18) / width + 1, [&](int64_t First, int64_t End) {
        for (auto y = static_cast<int32_t>(First); y < End; ++y) {
            uint8_t* p = Image.ScanLine(y);
            for (int32_t x = 0; x < width; ++x, p += step) std::swap(p[0], p[2]);
        }
    });
}

// One metadata box's contents as the decoder gives them, in a buffer that
// grows as it asks for more, up to TExifBlock::MaxKeptBytes (and its 4-byte
// offset).
class TBoxContents {
public:
    static constexpr size_t Limit = TExifBlock::MaxKeptBytes + 4;

    void Start(JxlDecoder* Decoder) {
        FBytes.resize(size_t{1} << 14);
        FFilled = 0;
        Give(Decoder);
    }
    // The decoder wants more room: false when the box is over the limit.
    bool Grow(JxlDecoder* Decoder) {
        FFilled = FBytes.size() - Jxl().JxlDecoderReleaseBoxBuffer(Decoder);
        if (FBytes.size() >= Limit) return false;
        FBytes.resize(std::min(FBytes.size() * 2, Limit));
        Give(Decoder);
        return true;
    }
    // The box is complete: its bytes.
    std::vector<uint8_t> Finish(JxlDecoder* Decoder) {
        FBytes.resize(FBytes.size() - Jxl().JxlDecoderReleaseBoxBuffer(Decoder));
        return std::move(FBytes);
    }

private:
    void Give(JxlDecoder* Decoder) {
        if (Jxl().JxlDecoderSetBoxBuffer(Decoder, FBytes.data() + FFilled, FBytes.size() - FFilled) != JXL_DEC_SUCCESS)
            throw EInvalidGraphic("Invalid JPEG XL file: its metadata cannot be read");
    }
    std::vector<uint8_t> FBytes;
    size_t FFilled = 0;
};

// The first "Exif" box (its block in TIFF form) and the first "xml " box of a
// container, Brotli-compressed ones too when libjxl can decompress them. A
// decoder of its own that asks for boxes only, so the codestream is not
// decoded; a bare codestream has no boxes. Metadata is only kept: a box that
// cannot be read, or is over the limit, is left out and ends the search.
void ReadMetadataBoxes(const uint8_t* Data, size_t Size, TPhotoMetadata& Metadata) {
    if (Jxl().JxlSignatureCheck(Data, Size) != JXL_SIG_CONTAINER) return;
    const TJxlDecoder decoder(Jxl().JxlDecoderCreate(nullptr));
    if (!decoder) throw EOutOfMemory("Out of memory for a JPEG XL decoder");
    JxlDecoder* dec = decoder.get();
    if (Jxl().JxlDecoderSubscribeEvents(dec, JXL_DEC_BOX) != JXL_DEC_SUCCESS ||
        Jxl().JxlDecoderSetInput(dec, Data, Size) != JXL_DEC_SUCCESS)
        return;
    Jxl().JxlDecoderSetDecompressBoxes(dec, JXL_TRUE);  // without Brotli, compressed boxes stay "brob"
    Jxl().JxlDecoderCloseInput(dec);
    TBoxContents contents;
    std::vector<uint8_t>* reading = nullptr;  // where the box being read goes
    for (;;) {
        const JxlDecoderStatus status = Jxl().JxlDecoderProcessInput(dec);
        if ((status == JXL_DEC_BOX || status == JXL_DEC_SUCCESS) && reading != nullptr) {
            std::vector<uint8_t> bytes = contents.Finish(dec);
            *reading = reading == &Metadata.Exif ? TExifBlock::FromOffsetForm(bytes.data(), bytes.size()) : std::move(bytes);
            reading = nullptr;
        }
        if (status == JXL_DEC_BOX_NEED_MORE_OUTPUT && reading != nullptr && contents.Grow(dec)) continue;
        if (status != JXL_DEC_BOX) return;
        JxlBoxType type;
        if (Jxl().JxlDecoderGetBoxType(dec, type, JXL_TRUE) != JXL_DEC_SUCCESS) return;
        const std::string name(type, sizeof type);
        if (name == "Exif" && Metadata.Exif.empty()) reading = &Metadata.Exif;
        else if (name == "xml " && Metadata.Xmp.empty()) reading = &Metadata.Xmp;
        if (reading != nullptr) contents.Start(dec);
    }
}

}  // namespace

TJxlPicture ReadJxlPicture(const uint8_t* Data, size_t Size, bool WantProfile) {
    const TJxlDecoder decoder(Jxl().JxlDecoderCreate(nullptr));
    const TJxlRunner runner = MakeJxlRunner();
    if (!decoder || !runner) throw EOutOfMemory("Out of memory for a JPEG XL decoder");
    JxlDecoder* dec = decoder.get();
    if (Jxl().JxlDecoderSubscribeEvents(dec, JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE) !=
            JXL_DEC_SUCCESS ||
        Jxl().JxlDecoderSetParallelRunner(dec, Jxl().JxlThreadParallelRunner, runner.get()) != JXL_DEC_SUCCESS ||
        // The orientation is the photo settings' business, as EXIF's is.
        Jxl().JxlDecoderSetKeepOrientation(dec, JXL_TRUE) != JXL_DEC_SUCCESS ||
        Jxl().JxlDecoderSetUnpremultiplyAlpha(dec, JXL_TRUE) != JXL_DEC_SUCCESS ||
        Jxl().JxlDecoderSetInput(dec, Data, Size) != JXL_DEC_SUCCESS)
        throw EInvalidGraphic("Invalid JPEG XL file: the decoder cannot be set up");
    Jxl().JxlDecoderCloseInput(dec);

    TJxlPicture picture;
    ReadMetadataBoxes(Data, Size, picture.Metadata);
    JxlBasicInfo info{};
    TRowTarget target{nullptr, 0, {}};
    std::optional<THdrTransfer> hdr;
    bool inBitmapRows = false;  // libjxl writes RGB(A) into the bitmap's own rows
    for (;;) {
        switch (Jxl().JxlDecoderProcessInput(dec)) {
            case JXL_DEC_ERROR: throw EInvalidGraphic("Invalid JPEG XL file: libjxl cannot decode it");
            case JXL_DEC_NEED_MORE_INPUT: throw EInvalidGraphic("Invalid JPEG XL file: it ends before its picture");
            case JXL_DEC_BASIC_INFO: {
                if (Jxl().JxlDecoderGetBasicInfo(dec, &info) != JXL_DEC_SUCCESS)
                    throw EInvalidGraphic("Invalid JPEG XL file: its header cannot be read");
                if (!TPictureLimits::Allows(info.xsize, info.ysize))
                    throw EInvalidGraphic("JPEG XL picture too large: " + std::to_string(info.xsize) + " x " +
                                          std::to_string(info.ysize) + " pixels (" + TPictureLimits::Describe() + ")");
                picture.Metadata.Orientation = static_cast<int>(info.orientation);
                picture.Input = info.num_color_channels == 1 ? TColorInput::Gray : TColorInput::Rgb;
                break;
            }
            case JXL_DEC_COLOR_ENCODING: {
                // Pictures in the format's own colour space have no stored RGB:
                // ask for sRGB when converting, or when the default would be
                // linear light (an original described by an ICC profile).
                JxlColorEncoding original;
                const bool originalIsIcc = Jxl().JxlDecoderGetColorAsEncodedProfile(
                                               dec, nullptr, JXL_COLOR_PROFILE_TARGET_ORIGINAL, &original) != JXL_DEC_SUCCESS;
                hdr = originalIsIcc ? std::nullopt : HdrTransferOf(original);
                if (hdr) {
                    // The signal itself, for our own tone mapping (libjxl's
                    // conversion to sRGB would clip it); lossy pictures give it
                    // when asked for their original encoding.
                    if (!info.uses_original_profile) Jxl().JxlDecoderSetPreferredColorProfile(dec, &original);
                    if (WantProfile) picture.Metadata.ICCProfile = ToneMappedProfile(original);
                    break;
                }
                if (!info.uses_original_profile && (WantProfile || originalIsIcc)) {
                    JxlColorEncoding srgb;
                    Jxl().JxlColorEncodingSetToSRGB(&srgb, info.num_color_channels == 1 ? JXL_TRUE : JXL_FALSE);
                    Jxl().JxlDecoderSetPreferredColorProfile(dec, &srgb);
                }
                if (WantProfile) picture.Metadata.ICCProfile = DataProfile(dec);
                break;
            }
            case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
                const bool alpha = info.alpha_bits > 0;
                const bool gray = info.num_color_channels == 1;
                const uint32_t channels = (gray ? 1 : 3) + (alpha ? 1 : 0);
                if (gray || hdr) {
                    SetRowCallback(dec, picture, target, info, channels, hdr);
                } else {
                    SetBitmapBuffer(dec, picture, info, channels);
                    inBitmapRows = true;
                }
                break;
            }
            // The first frame is the picture; an animation's further frames are not read.
            case JXL_DEC_FULL_IMAGE:
            case JXL_DEC_SUCCESS:
                if (!picture.Image) throw EInvalidGraphic("Invalid JPEG XL file: it holds no picture");
                if (inBitmapRows) SwapRedAndBlue(*picture.Image);
                return picture;
            default: break;
        }
    }
}

}  // namespace quenlix
