#include "quenlix/codecs/HeifReader.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/ParallelFor.h"
#include "quenlix/framework/graphics/PictureLimits.h"
#include "quenlix/codecs/HeifHandles.h"
#include "quenlix/codecs/HeifItemCount.h"
#include "quenlix/codecs/HeifLibrary.h"
#include "quenlix/codecs/HeifStreamReader.h"
#include "quenlix/color/HdrToneMap.h"
#include "quenlix/color/PrimariesProfile.h"
#include "quenlix/metadata/ExifBlock.h"

namespace quenlix {

namespace {

void CheckLimits(int64_t Width, int64_t Height, const char* What) {
    if (Width <= 0 || Height <= 0) throw EInvalidGraphic(std::string("Invalid HEIF file: the ") + What + " has no size");
    if (!TPictureLimits::Allows(Width, Height))
        throw EInvalidGraphic(std::string("HEIF picture too large: the ") + What + " is " + std::to_string(Width) +
                              " x " + std::to_string(Height) + " pixels (" + TPictureLimits::Describe() + ")");
}

// The first EXIF block and XMP packet attached to the image, each kept only
// up to TExifBlock::MaxKeptBytes. An item that cannot be read is left out;
// a read error of the stream is raised (Rethrow).
void ReadMetadata(const heif_image_handle* Handle, const std::function<void()>& Rethrow, TPhotoMetadata& Metadata) {
    const int count = Heif().heif_image_handle_get_number_of_metadata_blocks(Handle, nullptr);
    if (count <= 0) return;
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    ids.resize(static_cast<size_t>(
        std::max(0, Heif().heif_image_handle_get_list_of_metadata_block_IDs(Handle, nullptr, ids.data(), count))));
    for (const heif_item_id id : ids) {
        const char* type = Heif().heif_image_handle_get_metadata_type(Handle, id);
        const char* content = Heif().heif_image_handle_get_metadata_content_type(Handle, id);
        const bool exif = type != nullptr && std::strcmp(type, "Exif") == 0;
        const bool xmp = type != nullptr && std::strcmp(type, "mime") == 0 && content != nullptr &&
                         std::strcmp(content, "application/rdf+xml") == 0;
        if ((!exif || !Metadata.Exif.empty()) && (!xmp || !Metadata.Xmp.empty())) continue;
        const size_t size = Heif().heif_image_handle_get_metadata_size(Handle, id);
        if (size == 0 || size > TExifBlock::MaxKeptBytes + 4) continue;
        std::vector<uint8_t> bytes(size);
        if (Heif().heif_image_handle_get_metadata(Handle, id, bytes.data()).code != heif_error_Ok) {
            Rethrow();
            continue;
        }
        if (exif) Metadata.Exif = TExifBlock::FromOffsetForm(bytes.data(), bytes.size());
        else Metadata.Xmp = std::move(bytes);
    }
}

THeifNclx NclxOf(const heif_image_handle* Handle) {
    heif_color_profile_nclx* nclx = nullptr;
    if (Heif().heif_image_handle_get_nclx_color_profile(Handle, &nclx).code != heif_error_Ok) return nullptr;
    return THeifNclx(nclx);
}

bool IsHdr(const heif_color_profile_nclx* Nclx) {
    return Nclx != nullptr && (Nclx->transfer_characteristics == heif_transfer_characteristic_ITU_R_BT_2100_0_PQ ||
                               Nclx->transfer_characteristics == heif_transfer_characteristic_ITU_R_BT_2100_0_HLG);
}

TToneCurve CurveOf(const heif_color_profile_nclx& Nclx) {
    switch (Nclx.transfer_characteristics) {
        case heif_transfer_characteristic_ITU_R_BT_709_5:
        case heif_transfer_characteristic_ITU_R_BT_601_6:
        case heif_transfer_characteristic_ITU_R_BT_2020_2_10bit:
        case heif_transfer_characteristic_ITU_R_BT_2020_2_12bit: return TToneCurve::Bt709;
        case heif_transfer_characteristic_linear: return TToneCurve::Linear;
        case heif_transfer_characteristic_ITU_R_BT_470_6_System_M: return TToneCurve::Gamma22;
        case heif_transfer_characteristic_ITU_R_BT_470_6_System_B_G: return TToneCurve::Gamma28;
        // sRGB, unspecified, and PQ and HLG after the tone mapping, which ends in sRGB's curve.
        default: return TToneCurve::Srgb;
    }
}

// The profile the picture's colours are in: the file's ICC profile, else one
// made from nclx primaries other than BT.709's (sRGB's), else none.
std::vector<uint8_t> ProfileOf(const heif_image_handle* Handle, const heif_color_profile_nclx* Nclx) {
    if (const size_t size = Heif().heif_image_handle_get_raw_color_profile_size(Handle); size > 0) {
        std::vector<uint8_t> profile(size);
        if (Heif().heif_image_handle_get_raw_color_profile(Handle, profile.data()).code == heif_error_Ok) return profile;
        return {};
    }
    if (Nclx == nullptr || Nclx->color_primaries == heif_color_primaries_ITU_R_BT_709_5 ||
        Nclx->color_primaries == heif_color_primaries_unspecified)
        return {};
    const TChromaticities primaries = {Nclx->color_primary_red_x,   Nclx->color_primary_red_y,
                                       Nclx->color_primary_green_x, Nclx->color_primary_green_y,
                                       Nclx->color_primary_blue_x,  Nclx->color_primary_blue_y,
                                       Nclx->color_primary_white_x, Nclx->color_primary_white_y};
    return MatrixProfile(primaries, CurveOf(*Nclx));
}

// Each 8-bit level from a deeper sample: the tone mapping's table for PQ and
// HLG, else round(v x 255 / (2^Bits - 1)).
std::vector<uint8_t> LevelTable(const heif_color_profile_nclx* Nclx, int Bits) {
    if (IsHdr(Nclx))
        return HdrToSdrTable(Nclx->transfer_characteristics == heif_transfer_characteristic_ITU_R_BT_2100_0_PQ
                                 ? THdrTransfer::Pq
                                 : THdrTransfer::Hlg,
                             Bits);
    const uint32_t top = (1u << Bits) - 1;
    std::vector<uint8_t> table(size_t{top} + 1);
    for (uint32_t v = 0; v <= top; ++v) table[v] = static_cast<uint8_t>((v * 255 + top / 2) / top);
    return table;
}

// Straight alpha from premultiplied, rounded to nearest.
void Unpremultiply(uint8_t* Pixel) {
    const unsigned a = Pixel[3];
    if (a == 0 || a == 255) return;
    for (int c = 0; c < 3; ++c) Pixel[c] = static_cast<uint8_t>(std::min(255u, (Pixel[c] * 255u + a / 2) / a));
}

// How the decoded samples become the image's pixels.
struct TSampleRule {
    bool Alpha;  // RGBA in, 32-bit pixels with alpha out; else RGB in, 24-bit pixels out
    bool Deep;   // 16-bit little-endian words of more than 8 bits
    bool Premultiplied;
    std::vector<uint8_t> Table;  // each colour level's 8-bit level; empty: as stored
};

// Interleaved 8-bit RGB(A) as stored into blue, green, red (alpha) rows: the
// common case, a byte swap.
void SwapRows(const uint8_t* Plane, size_t Stride, TBitmapImage& Image, int32_t First, int32_t End, bool Alpha) {
    const int32_t width = Image.Width();
    for (int32_t y = First; y < End; ++y) {
        const uint8_t* in = Plane + static_cast<size_t>(y) * Stride;
        uint8_t* out = Image.ScanLine(y);
        if (Alpha) {
            for (int32_t x = 0; x < width; ++x, in += 4, out += 4) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = in[3];
            }
        } else {
            for (int32_t x = 0; x < width; ++x, in += 3, out += 3) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
        }
    }
}

// Any other samples: deeper ones through the table (alpha scaled plainly,
// never tone-mapped), 8-bit ones through the table when there is one, and
// premultiplied alpha divided out.
void ConvertRows(const uint8_t* Plane, size_t Stride, TBitmapImage& Image, int32_t First, int32_t End,
                 const TSampleRule& Rule) {
    const int channels = Rule.Alpha ? 4 : 3;
    const size_t top = Rule.Table.empty() ? 0 : Rule.Table.size() - 1;
    for (int32_t y = First; y < End; ++y) {
        const uint8_t* in = Plane + static_cast<size_t>(y) * Stride;
        uint8_t* out = Image.ScanLine(y);
        for (int32_t x = 0; x < Image.Width(); ++x, out += channels) {
            uint8_t s[4] = {0, 0, 0, 0};
            for (int c = 0; c < channels; ++c) {
                if (Rule.Deep) {
                    const size_t v = static_cast<size_t>(in[0] | (in[1] << 8));
                    in += 2;
                    s[c] = c == 3 ? static_cast<uint8_t>((std::min(v, top) * 255 + top / 2) / top)
                                  : Rule.Table[std::min(v, top)];
                } else {
                    s[c] = Rule.Table.empty() || c == 3 ? *in : Rule.Table[*in];
                    ++in;
                }
            }
            out[0] = s[2];
            out[1] = s[1];
            out[2] = s[0];
            if (Rule.Alpha) {
                out[3] = s[3];
                if (Rule.Premultiplied) Unpremultiply(out);
            }
        }
    }
}

// Gives the system back the whole pages of [Begin, End): decoded samples
// already copied, whose image is released right after the copy. The memory
// is libheif's, not ours: MADV_DONTNEED leaves it mapped and its own, and a
// later read of those pages finds zeros, never a fault. That is safe only
// because nothing reads the samples again: the image is released right after
// (heif_image_release frees the plane, reading none of it), and libheif keeps
// no other reference to it. HeifReleasesCopiedPages() says for which libheif
// releases that was read; a test fails on a later one until it is read again.
void ReleaseCopiedPages(const uint8_t* Begin, const uint8_t* End) {
#if defined(__linux__) && defined(MADV_DONTNEED)
    static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(Begin) + page - 1) / page * page;
    const uintptr_t end = reinterpret_cast<uintptr_t>(End) / page * page;
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);  // advice: failure keeps them
#else
    (void)Begin;
    (void)End;
#endif
}

// The decoded image's interleaved plane into Image, the rows split over the
// cores. The plane's pages are given back band by band as they are copied,
// so the picture is not held twice over at the end.
void CopyPixels(const heif_image* Decoded, TBitmapImage& Image, const TSampleRule& Rule) {
    int stride = 0;
    const uint8_t* plane = Heif().heif_image_get_plane_readonly(Decoded, heif_channel_interleaved, &stride);
    if (plane == nullptr || stride <= 0) throw EInvalidGraphic("Invalid HEIF file: the decoder gave no pixels");
    const bool plain = !Rule.Deep && Rule.Table.empty() && !Rule.Premultiplied;
    const auto rowBytes = static_cast<size_t>(stride);
    const int32_t band = std::max<int32_t>(1, static_cast<int32_t>((size_t{1} << 20) / rowBytes));
    const bool release = HeifReleasesCopiedPages();
    ParallelFor(Image.Height(), (1 << 18) / Image.Width() + 1, [&](int64_t First, int64_t End) {
        for (auto first = static_cast<int32_t>(First); first < End; first += band) {
            const int32_t end = static_cast<int32_t>(std::min<int64_t>(End, first + band));
            if (plain) SwapRows(plane, rowBytes, Image, first, end, Rule.Alpha);
            else ConvertRows(plane, rowBytes, Image, first, end, Rule);
            if (release) ReleaseCopiedPages(plane + first * rowBytes, plane + end * rowBytes);
        }
    });
}

}  // namespace

bool HeifReleasesCopiedPages() {
    // Numbered 0xHHMMLL00 in binary-coded decimal: 1.15.x is 0x0115xx00.
    static const bool vetted = Heif().heif_get_version_number() < 0x01160000;
    return vetted;
}

THeifPicture ReadHeifPicture(TStream& Stream, bool WantProfile) {
    if (const uint32_t items = HeifItemCount(Stream); items > MaxHeifItems)
        throw EInvalidGraphic("Invalid HEIF file: " + std::to_string(items) + " items (at most " +
                              std::to_string(MaxHeifItems) + " are read)");
    THeifStreamReader reader(Stream);
    // A read error of the stream comes first: libheif's result is then of zeros.
    const auto check = [&reader](const heif_error& Error) {
        reader.Rethrow();
        CheckHeifRead(Error);
    };
    THeifContext context(Heif().heif_context_alloc());
    if (!context) throw EOutOfMemory("Out of memory for a HEIF decoder");
    // libheif refuses larger images itself as it reads the boxes, tiles included.
    Heif().heif_context_set_maximum_image_size_limit(context.get(), TPictureLimits::MaxSide());
    // Grid tiles one after another: decoded on libheif's tile threads, HEVC
    // tiles come out with wrong pixels now and then (most runs of the 2 x 2
    // grid test; a race upstream, libheif issue 1379, mended in libde265
    // 1.0.16, and Debian 12 has 1.0.11). The codec still runs on its own threads.
    Heif().heif_context_set_max_decoding_threads(context.get(), 0);
    check(Heif().heif_context_read_from_reader(context.get(), &THeifStreamReader::Callbacks(), &reader, nullptr));
    heif_image_handle* raw = nullptr;
    check(Heif().heif_context_get_primary_image_handle(context.get(), &raw));
    THeifImageHandle handle(raw);
    // Grids report their full size; the ispe size is the one before any turn or crop.
    const int ispeWidth = Heif().heif_image_handle_get_ispe_width(handle.get());
    const int ispeHeight = Heif().heif_image_handle_get_ispe_height(handle.get());
    if (ispeWidth > 0 || ispeHeight > 0) CheckLimits(ispeWidth, ispeHeight, "coded image");
    const int32_t width = Heif().heif_image_handle_get_width(handle.get());
    const int32_t height = Heif().heif_image_handle_get_height(handle.get());
    CheckLimits(width, height, "picture");

    const THeifNclx nclx = NclxOf(handle.get());
    const bool alpha = Heif().heif_image_handle_has_alpha_channel(handle.get()) != 0;
    const int bits = Heif().heif_image_handle_get_luma_bits_per_pixel(handle.get());
    const bool deep = bits > 8;
    if (bits < 1 || bits > 16) throw EInvalidGraphic("Invalid HEIF file: " + std::to_string(bits) + "-bit samples");
    const heif_chroma chroma = deep ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                                    : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    const TSampleRule rule{alpha, deep, alpha && Heif().heif_image_handle_is_premultiplied_alpha(handle.get()) != 0,
                           deep || IsHdr(nclx.get()) ? LevelTable(nclx.get(), deep ? bits : 8) : std::vector<uint8_t>{}};
    THeifPicture picture;
    if (WantProfile) picture.Metadata.ICCProfile = ProfileOf(handle.get(), nclx.get());
    ReadMetadata(handle.get(), [&reader] { reader.Rethrow(); }, picture.Metadata);

    heif_image* decodedRaw = nullptr;
    check(Heif().heif_decode_image(handle.get(), &decodedRaw, heif_colorspace_RGB, chroma, nullptr));
    const THeifImage decoded(decodedRaw);
    // Only the decoded image is needed from here on.
    handle.reset();
    context.reset();
    if (Heif().heif_image_get_width(decoded.get(), heif_channel_interleaved) != width ||
        Heif().heif_image_get_height(decoded.get(), heif_channel_interleaved) != height)
        throw EInvalidGraphic("Invalid HEIF file: the decoded image is not of the stated size");
    // Made only now, so it does not add to libheif's own peak while it
    // decodes. Opaque pictures take 3 bytes a pixel, as libheif gives them.
    auto image = std::make_shared<TBitmapImage>(width, height, alpha ? pfDevice : pf24bit);
    CopyPixels(decoded.get(), *image, rule);
    if (alpha) image->SetAlphaFormat(afDefined);
    picture.Image = std::move(image);
    return picture;
}

}  // namespace quenlix
