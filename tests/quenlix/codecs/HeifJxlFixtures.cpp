/*
 * Builds HEIF and JPEG XL pictures in memory from one synthetic pattern and pairs them with the
 * pixels the reference codec reads back. Encoding is mostly lossy, so expected pixels come from
 * decoding the finished bytes with libheif or libjxl, not from the pattern itself. Ordinary HEIF
 * files are written by libheif; grids, many-item files and files with outsized dimensions are
 * assembled box by box around a tile cut out of such a file. The decoding helpers deliver 8-bit B,
 * G, R, A or raw samples, and the lcms2 part at the end makes colour profiles and converts pixels
 * to sRGB. Failed codec calls that are checked surface as std::runtime_error.
 */
#include "HeifJxlFixtures.h"

#include <jxl/decode.h>
#include <jxl/decode_cxx.h>
#include <jxl/encode.h>
#include <jxl/encode_cxx.h>
#include <lcms2.h>
#include <libheif/heif.h>

#include <memory>
#include <stdexcept>

#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/jpeg/JPEGBitmap.h"

namespace {

// Turns a libheif status into an exception. MakeHeif depends on that: its catch block releases the
// C objects when one of these checks fails.
void Check(const heif_error& Error, const char* What) {
    if (Error.code != heif_error_Ok) throw std::runtime_error(std::string(What) + ": " + Error.message);
}

// Takes a bool because the libjxl encoder and decoder report through different status enums, so
// each caller compares with its own success value first.
void CheckJxl(bool Ok, const char* What) {
    if (!Ok) throw std::runtime_error(std::string("libjxl: ") + What);
}

// A picture with something in every channel, different in each pixel.
uint16_t Sample(int32_t x, int32_t y, int Channel, int Bits, int Seed = 0) {
    // The seed shifts the pattern rather than changing it: seed 2 reads it 26 columns and 14 rows
    // further on, so tiles with neighbouring seeds differ.
    x += Seed * 13;
    y += Seed * 7;
    // Bits has to stay below 32 for this shift, which is why the float path in MakeJxl asks for
    // 16-bit samples and divides them afterwards.
    const uint32_t top = (1u << Bits) - 1;
    uint32_t v = 0;
    switch (Channel) {
        // The two ramps reach 255 at column 63 and row 47, so they span a 64 x 48 picture; beyond
        // that they stay at the clamp below. The modulo terms make neighbouring rows or columns
        // differ as well.
        case 0: v = x * 255 / 63 + (y % 5) * 3; break;
        case 1: v = y * 255 / 47 + (x % 3) * 5; break;
        case 2: v = ((x + y) * 4 + 40) % 256; break;
        // Alpha runs from 56 to 255 for non-negative coordinates, so no pixel is fully transparent
        // and its colour stays meaningful.
        default: v = 255 - ((x * 3 + y * 5) % 200); break;
    }
    v = std::min<uint32_t>(v, 255);
    // Scales the 8-bit value to the full range and, for deep samples, adds 0 to 3 so that the low
    // bits carry something too. With 10 bits, x = 1, y = 0 and channel 0, v is 4, 4 * 1023 / 255
    // gives 16, and the extra 1 makes 17. The clamp keeps a sample near the top within range.
    return static_cast<uint16_t>(std::min<uint32_t>(top, v * top / 255 + (Bits > 8 ? (x + y) % 4 : 0)));
}

// Box fields are big-endian, whatever the host's byte order.
std::string U32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
std::string U16(uint32_t v) { return {char(v >> 8), char(v)}; }
// The size field counts its own four bytes and the four of the type, hence the 8. An ispe box has
// 12 bytes of payload with version and flags, so its size reads 20.
std::string Box(const std::string& Type, const std::string& Payload) { return U32(uint32_t(8 + Payload.size())) + Type + Payload; }
// A full box puts one version byte and 24 bits of flags before the payload; Box then counts them
// as part of it.
std::string FullBox(const std::string& Type, int Version, uint32_t Flags, const std::string& Payload) {
    return Box(Type, std::string(1, char(Version)) + char(Flags >> 16) + char(Flags >> 8) + char(Flags) + Payload);
}

// Writer callback for heif_context_write. Out is the user pointer given there, which must be a
// std::string; data is appended, so the file may arrive in several pieces.
heif_error AppendTo(heif_context*, const void* Data, size_t Size, void* Out) {
    static_cast<std::string*>(Out)->append(static_cast<const char*>(Data), Size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// A minimal EXIF block (TIFF header and one IFD) with an orientation.
std::string ExifWithOrientation(int Orientation) {
    // Lengths are passed explicitly because the literals contain zero bytes, at which a plain C
    // string would end. The offset 8 in the header points to the IFD that follows directly.
    std::string b("II*\0\x08\0\0\0", 8);
    b += std::string("\x01\0", 2);                                  // one entry
    b += std::string("\x12\x01\x03\0\x01\0\0\0", 8);                // 0x0112, SHORT, count 1
    // A SHORT takes the first two bytes of the four-byte value field, low byte first in this "II"
    // block, and the rest is padding.
    b += char(Orientation), b += std::string("\0\0\0", 3);
    b += std::string("\0\0\0\0", 4);                                // no next IFD
    return b;
}

struct THeifTile {
    std::string HvcC;  // the whole box
    std::string Data;  // the coded picture, as in mdat
};

// An 8-bit HEIC encoded by libheif, and that picture's hvcC box and coded data.
THeifTile EncodeTile(int32_t Width, int32_t Height, int Seed) {
    THeifFixtureKind kind;
    kind.Width = Width;
    kind.Height = Height;
    kind.Seed = Seed;
    std::string file = MakeHeif(kind).Bytes;
    THeifTile tile;
    // Searches for the type code and steps back four bytes to the size field, so the copy is a
    // complete box that can go into another file's ipco unchanged.
    const size_t hvcc = file.find("hvcC");
    if (hvcc == std::string::npos || hvcc < 4) throw std::runtime_error("no hvcC in a tile");
    const auto size = [&](size_t at) {
        return uint32_t(uint8_t(file[at])) << 24 | uint32_t(uint8_t(file[at + 1])) << 16 |
               uint32_t(uint8_t(file[at + 2])) << 8 | uint8_t(file[at + 3]);
    };
    tile.HvcC = file.substr(hvcc - 4, size(hvcc - 4));
    // Walks the top-level boxes by their size fields until mdat. Its whole payload is taken as the
    // coded picture, which holds as long as the tile file keeps nothing else there.
    for (size_t at = 0; at + 8 <= file.size();) {
        const uint32_t length = size(at);
        if (file.compare(at + 4, 4, "mdat") == 0) {
            tile.Data = file.substr(at + 8, length - 8);
            break;
        }
        // A size below 8 cannot cover the box header, and a size of 0 would keep the loop on the
        // same spot forever.
        if (length < 8) break;
        at += length;
    }
    if (tile.Data.empty()) throw std::runtime_error("no mdat in a tile");
    return tile;
}

struct TItem {
    uint16_t Id;
    std::string Type;           // hvc1, grid
    std::vector<uint8_t> Props;  // 1-based property indices, the first essential
    bool InIdat = false;        // construction method 1
    uint32_t Offset = 0, Length = 0;  // in mdat's payload or idat's
};

// ftyp, meta (hdlr, pitm, iloc, iinf, iref dimg, iprp, idat) and mdat.
std::string HeifFile(uint16_t Primary, const std::vector<TItem>& Items, const std::vector<std::string>& Properties,
                     const std::vector<std::pair<uint16_t, std::vector<uint16_t>>>& Dimg, const std::string& Idat,
                     const std::string& Mdat) {
    // This box is 24 bytes long: the 8-byte header, major brand, minor version and two compatible
    // brands.
    const std::string ftyp = Box("ftyp", std::string("heic") + U32(0) + "mif1heic");
    // Builds the whole meta box for a given position of mdat's payload. The position goes into
    // fixed four-byte fields, so the length of the result does not depend on it.
    const auto meta = [&](uint32_t MdatPayloadAt) {
        // The first byte sets four-byte offsets and four-byte lengths; the second leaves out base
        // offset and index. The fields written for each item below must match these widths.
        std::string iloc = std::string("\x44\x00", 2) + U16(uint32_t(Items.size()));
        std::string iinf = U16(uint32_t(Items.size()));
        std::string ipma = U32(uint32_t(Items.size()));
        for (const TItem& item : Items) {
            // In order: item id, construction method, data reference index 0 (this same file) and
            // one extent. Offsets of mdat items are counted from the start of the file, so they
            // get the payload position added, while idat offsets are relative to idat and stay as
            // they are.
            iloc += U16(item.Id) + U16(item.InIdat ? 1 : 0) + U16(0) + U16(1) +
                    U32(item.InIdat ? item.Offset : MdatPayloadAt + item.Offset) + U32(item.Length);
            iinf += FullBox("infe", 2, 0, U16(item.Id) + U16(0) + item.Type + std::string(1, '\0'));
            ipma += U16(item.Id) + char(item.Props.size());
            // With flags 0 in ipma, an association is one byte: the top bit marks the property as
            // essential and seven bits hold the index. Indices must therefore not exceed 127;
            // index 2 in first place is written as 0x82.
            for (size_t i = 0; i < item.Props.size(); ++i) ipma += char((i == 0 ? 0x80 : 0) | item.Props[i]);
        }
        std::string iref;
        // One dimg box for each derived item. The order of the ids matters: a grid places its
        // tiles row by row in this order.
        for (const auto& [from, to] : Dimg) {
            std::string refs = U16(from) + U16(uint32_t(to.size()));
            for (uint16_t id : to) refs += U16(id);
            iref += Box("dimg", refs);
        }
        std::string ipco;
        for (const std::string& p : Properties) ipco += p;
        std::string body = FullBox("hdlr", 0, 0, U32(0) + "pict" + U32(0) + U32(0) + U32(0) + std::string(1, '\0')) +
                           FullBox("pitm", 0, 0, U16(Primary)) + FullBox("iloc", 1, 0, iloc) +
                           FullBox("iinf", 0, 0, iinf) + (iref.empty() ? "" : FullBox("iref", 0, 0, iref)) +
                           Box("iprp", Box("ipco", ipco) + FullBox("ipma", 0, 0, ipma)) +
                           (Idat.empty() ? "" : Box("idat", Idat));
        return FullBox("meta", 0, 0, body);
    };
    // The first call to meta only measures. If meta comes to 400 bytes, mdat's payload starts at
    // 24 + 400 + 8 = 432, the 8 being mdat's own header, and the second call writes the offsets
    // with that value.
    const uint32_t at = uint32_t(ftyp.size() + meta(0).size() + 8);
    return ftyp + meta(at) + Box("mdat", Mdat);
}

std::string Ispe(uint32_t Width, uint32_t Height) { return FullBox("ispe", 0, 0, U32(Width) + U32(Height)); }

// The 8-bit B, G, R, A the library gives for interleaved RGB(A) of Bits bits.
void ReadInterleaved(const heif_image* Image, bool Alpha, int Bits, TFixture& Out) {
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(Image, heif_channel_interleaved, &stride);
    const int channels = Alpha ? 4 : 3;
    const uint32_t top = (1u << Bits) - 1;
    for (int32_t y = 0; y < Out.Height; ++y) {
        // Rows are addressed through the stride, which can be larger than the bytes the pixels of
        // a row need.
        const uint8_t* row = plane + size_t(y) * size_t(stride);
        for (int32_t x = 0; x < Out.Width; ++x) {
            // Alpha starts at 255, so a picture without an alpha channel comes out opaque.
            uint8_t s[4] = {0, 0, 0, 255};
            for (int c = 0; c < channels; ++c) {
                if (Bits > 8) {
                    const uint32_t v = row[(x * channels + c) * 2] | row[(x * channels + c) * 2 + 1] << 8;
                    // Scales to 8 bits with rounding: at 10 bits, 512 becomes (130560 + 511) /
                    // 1023 = 128, and the top value 1023 becomes 255.
                    s[c] = uint8_t((v * 255 + top / 2) / top);
                } else {
                    s[c] = row[x * channels + c];
                }
            }
            Out.Pixels.insert(Out.Pixels.end(), {s[2], s[1], s[0], s[3]});
        }
    }
}

}  // namespace

// Fills an image with the pattern, attaches colour information, encodes it and writes the
// container to memory. The result's size, alpha flag and pixels are then taken from a fresh
// decode, so they already include coding loss and any rotation.
TFixture MakeHeif(const THeifFixtureKind& Kind) {
    // These are plain C objects without destructors. They are declared outside the try so that
    // both the catch block and the normal path can release them.
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    heif_encoding_options* options = heif_encoding_options_alloc();
    heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
    TFixture fixture;
    try {
        Check(heif_context_get_encoder_for_format(
                  context, Kind.Codec == THeifFixtureCodec::Av1 ? heif_compression_AV1 : heif_compression_HEVC, &encoder),
              "encoder");
        heif_encoder_set_logging_level(encoder, 0);
        Check(heif_encoder_set_lossy_quality(encoder, 80), "quality");
        const bool deep = Kind.Bits > 8;
        if (deep) {
            if (Kind.Codec == THeifFixtureCodec::Av1) Check(heif_encoder_set_parameter_string(encoder, "chroma", "422"), "chroma");
            // Deep samples go in as YCbCr 4:2:2 planes: libheif 1.15 asks aom for its
            // professional profile at 10 bits, where aom takes 4:2:2 only (and asserts otherwise).
            Check(heif_image_create(Kind.Width, Kind.Height, heif_colorspace_YCbCr, heif_chroma_422, &image), "image");
            for (const heif_channel channel : {heif_channel_Y, heif_channel_Cb, heif_channel_Cr}) {
                // In 4:2:2 the chroma planes have half the width, rounded up, and the full height:
                // a picture 65 pixels wide has chroma rows of 33 samples.
                const int32_t w = channel == heif_channel_Y ? Kind.Width : (Kind.Width + 1) / 2;
                const int32_t h = Kind.Height;
                Check(heif_image_add_plane(image, channel, w, h, Kind.Bits), "plane");
                int stride = 0;
                uint8_t* plane = heif_image_get_plane(image, channel, &stride);
                for (int32_t y = 0; y < h; ++y)
                    for (int32_t x = 0; x < w; ++x) {
                        const uint16_t v = Sample(x, y, channel == heif_channel_Y ? 0 : channel == heif_channel_Cb ? 1 : 2,
                                                  Kind.Bits, Kind.Seed);
                        // Samples deeper than 8 bits take two bytes each, written low byte first;
                        // the stride counts bytes, not samples.
                        uint8_t* p = plane + size_t(y) * size_t(stride) + size_t(x) * 2;
                        p[0] = uint8_t(v);
                        p[1] = uint8_t(v >> 8);
                    }
            }
            if (Kind.Alpha) {
                // Alpha is not subsampled, so its plane has the full size even next to 4:2:2
                // chroma.
                Check(heif_image_add_plane(image, heif_channel_Alpha, Kind.Width, Kind.Height, Kind.Bits), "alpha");
                int stride = 0;
                uint8_t* plane = heif_image_get_plane(image, heif_channel_Alpha, &stride);
                for (int32_t y = 0; y < Kind.Height; ++y)
                    for (int32_t x = 0; x < Kind.Width; ++x) {
                        const uint16_t v = Sample(x, y, 3, Kind.Bits, Kind.Seed);
                        uint8_t* p = plane + size_t(y) * size_t(stride) + size_t(x) * 2;
                        p[0] = uint8_t(v);
                        p[1] = uint8_t(v >> 8);
                    }
            }
        } else {
            const heif_chroma chroma = Kind.Alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB;
            Check(heif_image_create(Kind.Width, Kind.Height, heif_colorspace_RGB, chroma, &image), "image");
            Check(heif_image_add_plane(image, heif_channel_interleaved, Kind.Width, Kind.Height, 8), "plane");
            int stride = 0;
            uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
            const int channels = Kind.Alpha ? 4 : 3;
            for (int32_t y = 0; y < Kind.Height; ++y)
                for (int32_t x = 0; x < Kind.Width; ++x)
                    for (int c = 0; c < channels; ++c)
                        plane[size_t(y) * size_t(stride) + size_t(x * channels + c)] = uint8_t(Sample(x, y, c, 8, Kind.Seed));
        }
        // A picture gets either the ICC profile or the nclx values, not both; with the profile,
        // Primaries and Transfer are ignored.
        if (Kind.P3Profile) {
            const std::vector<uint8_t> p3 = DisplayP3Profile();
            Check(heif_image_set_raw_color_profile(image, "prof", p3.data(), p3.size()), "profile");
        } else {
            nclx->color_primaries = heif_color_primaries(Kind.Primaries);
            nclx->transfer_characteristics = heif_transfer_characteristics(Kind.Transfer);
            nclx->matrix_coefficients = heif_matrix_coefficients_ITU_R_BT_601_6;
            nclx->full_range_flag = 1;
            Check(heif_image_set_nclx_color_profile(image, nclx), "nclx");
            // libheif leaves the nclx box out by default (for Apple's decoders).
            options->output_nclx_profile = nclx;
            options->macOS_compatibility_workaround_no_nclx_profile = 0;
        }
        // Stored as a transformation of the image, which libheif applies on decoding. A 64 x 48
        // picture with orientation 6 therefore comes back as 48 x 64, and the fixture takes its
        // size from the decode.
        options->image_orientation = heif_orientation(Kind.Orientation);
        options->macOS_compatibility_workaround = 0;
        heif_image_handle* handle = nullptr;
        Check(heif_context_encode_image(context, image, encoder, options, &handle), "encode");
        // The EXIF orientation is independent of the one in the options, so a fixture can carry
        // two that disagree. The block is attached through the handle of the encoded image and has
        // to be there before the context is written.
        if (Kind.ExifOrientation != 0) {
            const std::string exif = ExifWithOrientation(Kind.ExifOrientation);
            Check(heif_context_add_exif_metadata(context, handle, exif.data(), int(exif.size())), "exif");
        }
        heif_image_handle_release(handle);
        heif_writer writer{1, AppendTo};
        Check(heif_context_write(context, &writer, &fixture.Bytes), "write");
    } catch (...) {
        heif_nclx_color_profile_free(nclx);
        heif_encoding_options_free(options);
        heif_image_release(image);
        heif_encoder_release(encoder);
        heif_context_free(context);
        throw;
    }
    heif_nclx_color_profile_free(nclx);
    heif_encoding_options_free(options);
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);
    const TFixture decoded = DecodeHeifAsLibrary(fixture.Bytes);
    fixture.Width = decoded.Width;
    fixture.Height = decoded.Height;
    fixture.Pixels = decoded.Pixels;
    fixture.HasAlpha = decoded.HasAlpha;
    return fixture;
}

namespace {

// The primary image of a file decoded by libheif alone, to interleaved RGB(A)
// of 8 bits or, deeper, 16-bit little-endian samples.
struct THeifDecoded {
    // One deleter with an overload for each libheif type, so that the three pointers below can
    // share it.
    struct TFree {
        void operator()(heif_context* Context) const { heif_context_free(Context); }
        void operator()(heif_image_handle* Handle) const { heif_image_handle_release(Handle); }
        void operator()(heif_image* Image) const { heif_image_release(Image); }
    };
    // Members are destroyed in reverse order: the image goes first, then the handle, and last the
    // context they were obtained from. Keep this order when adding members.
    std::unique_ptr<heif_context, TFree> Context{heif_context_alloc()};
    std::unique_ptr<heif_image_handle, TFree> Handle;
    std::unique_ptr<heif_image, TFree> Image;
    bool Alpha = false;
    int Bits = 8;
};

// The context reads Bytes in place, so the string must outlive the returned object. Both callers
// use the result while their own argument is still alive.
THeifDecoded DecodePrimaryImage(const std::string& Bytes) {
    THeifDecoded decoded;
    heif_context* context = decoded.Context.get();
    heif_context_set_max_decoding_threads(context, 0);  // see HeifReader.cpp: tile threads are unreliable
    Check(heif_context_read_from_memory_without_copy(context, Bytes.data(), Bytes.size(), nullptr), "read");
    heif_image_handle* handle = nullptr;
    Check(heif_context_get_primary_image_handle(context, &handle), "primary");
    decoded.Handle.reset(handle);
    decoded.Alpha = heif_image_handle_has_alpha_channel(handle) != 0;
    decoded.Bits = heif_image_handle_get_luma_bits_per_pixel(handle);
    const bool alpha = decoded.Alpha;
    // Deep pictures are requested as 16-bit little-endian samples and others as bytes, the two
    // layouts that ReadInterleaved and DecodeHeifSamples tell apart by Bits > 8.
    const heif_chroma chroma =
        decoded.Bits > 8 ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                          : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    heif_image* image = nullptr;
    // Null options mean libheif's defaults, under which rotation and mirroring stored in the file
    // are applied.
    Check(heif_decode_image(handle, &image, heif_colorspace_RGB, chroma, nullptr), "decode");
    decoded.Image.reset(image);
    return decoded;
}

}  // namespace

TFixture DecodeHeifAsLibrary(const std::string& Bytes) {
    const auto decoded = DecodePrimaryImage(Bytes);
    TFixture fixture;
    fixture.Bytes = Bytes;
    fixture.HasAlpha = decoded.Alpha;
    // The size is that of the decoded image, after any rotation, and must be stored before
    // ReadInterleaved runs.
    fixture.Width = heif_image_get_width(decoded.Image.get(), heif_channel_interleaved);
    fixture.Height = heif_image_get_height(decoded.Image.get(), heif_channel_interleaved);
    ReadInterleaved(decoded.Image.get(), fixture.HasAlpha, decoded.Bits, fixture);
    return fixture;
}

// Unlike DecodeHeifAsLibrary, this keeps the full depth and libheif's own order of R, G, B and, if
// present, A, with Channels values for each pixel.
THeifSamples DecodeHeifSamples(const std::string& Bytes) {
    const auto decoded = DecodePrimaryImage(Bytes);
    THeifSamples samples;
    samples.Bits = decoded.Bits;
    samples.Channels = decoded.Alpha ? 4 : 3;
    const bool deep = samples.Bits > 8;
    const int width = heif_image_get_width(decoded.Image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(decoded.Image.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(decoded.Image.get(), heif_channel_interleaved, &stride);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = plane + size_t(y) * size_t(stride);
        // Counts samples rather than pixels, so a deep sample i sits at bytes 2 * i and 2 * i + 1
        // of the row.
        for (int i = 0; i < width * samples.Channels; ++i)
            samples.Values.push_back(deep ? uint16_t(row[2 * i] | row[2 * i + 1] << 8) : row[i]);
    }
    return samples;
}

// Builds a grid picture from separately encoded tiles. For 3 x 2 tiles of 64 x 48 there are tile
// items 1 to 6, grid item 7 of 192 x 96 and eight properties: the shared tile size, six hvcC boxes
// and the size of the whole. The seven-bit property index limits a grid to 125 tiles.
TFixture MakeHeifGrid(int Columns, int Rows, int32_t TileWidth, int32_t TileHeight) {
    std::vector<TItem> items;
    std::vector<std::string> properties;
    std::string mdat;
    std::vector<uint16_t> tiles;
    properties.push_back(Ispe(uint32_t(TileWidth), uint32_t(TileHeight)));  // property 1
    for (int i = 0; i < Columns * Rows; ++i) {
        // The tile number serves as the seed, so tiles differ and a swapped or repeated one shows
        // in the pixels.
        const THeifTile tile = EncodeTile(TileWidth, TileHeight, i);
        properties.push_back(tile.HvcC);
        const uint16_t id = uint16_t(i + 1);
        // The size of the list right after the push is the 1-based index of the hvcC box just
        // added. The offset is mdat's length before the tile's data is appended, so the append
        // must come afterwards.
        items.push_back({id, "hvc1", {uint8_t(properties.size()), 1}, false, uint32_t(mdat.size()),
                         uint32_t(tile.Data.size())});
        mdat += tile.Data;
        tiles.push_back(id);
    }
    const uint32_t width = uint32_t(Columns * TileWidth), height = uint32_t(Rows * TileHeight);
    properties.push_back(Ispe(width, height));
    // Version 0, flags 0 (16-bit dimensions), then rows and columns each less one. Width and
    // height of the whole must therefore stay within 65535.
    const std::string grid = std::string{0, 0, char(Rows - 1), char(Columns - 1)} + U16(width) + U16(height);
    const uint16_t gridId = uint16_t(tiles.size() + 1);
    items.push_back({gridId, "grid", {uint8_t(properties.size())}, true, 0, uint32_t(grid.size())});
    const std::string file = HeifFile(gridId, items, properties, {{gridId, tiles}}, grid, mdat);
    return DecodeHeifAsLibrary(file);
}

// Every item points to the same coded bytes at offset 0, so the file grows only by its item
// tables. Ids are 16-bit and start at 1, the primary item, so Items should lie between 1 and
// 65535.
std::string HeifWithManyItems(int Items) {
    const THeifTile tile = EncodeTile(64, 48, 0);
    std::vector<TItem> items;
    for (int i = 1; i <= Items; ++i) items.push_back({uint16_t(i), "hvc1", {1, 2}, false, 0, uint32_t(tile.Data.size())});
    return HeifFile(1, items, {tile.HvcC, Ispe(64, 48)}, {}, "", tile.Data);
}

// Declares a picture of 65536 x 65536, over four billion pixels, in a file that holds a single 64
// x 48 coded tile. The bytes are returned without being decoded here.
std::string HeifHugeGrid() {
    const THeifTile tile = EncodeTile(64, 48, 0);
    std::vector<TItem> items = {{1, "hvc1", {1, 2}, false, 0, uint32_t(tile.Data.size())}};
    // 256 x 256 tiles of 256 x 256 pixels, all the one tile: as many references as the box can count.
    const std::string grid = std::string{0, 1, char(255), char(255)} + U32(65536) + U32(65536);
    items.push_back({2, "grid", {3}, true, 0, uint32_t(grid.size())});
    return HeifFile(2, items, {tile.HvcC, Ispe(256, 256), Ispe(65536, 65536)},
                    {{2, std::vector<uint16_t>(65535, 1)}}, grid, tile.Data);
}

// The ispe box claims the given size while the coded picture stays 64 x 48, so the declared and
// the coded size disagree unless those very numbers are passed.
std::string HeifHugeIspe(uint32_t Width, uint32_t Height) {
    const THeifTile tile = EncodeTile(64, 48, 0);
    return HeifFile(1, {{1, "hvc1", {1, 2}, false, 0, uint32_t(tile.Data.size())}}, {tile.HvcC, Ispe(Width, Height)},
                    {}, "", tile.Data);
}

namespace {

// The basic information and colour of a fixture made from samples.
void SetJxlHeader(JxlEncoder* enc, JxlBasicInfo& info, const TJxlFixtureKind& Kind) {
    info.xsize = uint32_t(Kind.Width);
    info.ysize = uint32_t(Kind.Height);
    info.bits_per_sample = uint32_t(Kind.Bits);
    // Eight exponent bits in a 32-bit sample describe an IEEE float; 0 means integer samples.
    info.exponent_bits_per_sample = Kind.Bits == 32 ? 8 : 0;
    info.num_color_channels = 3;
    // Alpha counts as an extra channel in libjxl, so it is declared here as well as through
    // alpha_bits.
    info.num_extra_channels = Kind.Alpha ? 1 : 0;
    info.alpha_bits = Kind.Alpha ? uint32_t(Kind.Bits) : 0;
    info.alpha_exponent_bits = Kind.Alpha && Kind.Bits == 32 ? 8 : 0;
    info.orientation = JxlOrientation(Kind.Orientation);
    // Lossless coding needs the samples kept in their original colour space; otherwise libjxl
    // converts them to XYB.
    info.uses_original_profile = Kind.Lossless ? JXL_TRUE : JXL_FALSE;
    CheckJxl(JxlEncoderSetBasicInfo(enc, &info) == JXL_ENC_SUCCESS, "basic info");
    if (Kind.Color == TJxlFixtureKind::P3Icc) {
        const std::vector<uint8_t> p3 = DisplayP3Profile();
        CheckJxl(JxlEncoderSetICCProfile(enc, p3.data(), p3.size()) == JXL_ENC_SUCCESS, "profile");
    } else {
        JxlColorEncoding color;
        // Starts from sRGB and changes single fields. Bt2020 is applied last, so it replaces the
        // P3 primaries if both are requested, and it combines with either the PQ or the HLG curve.
        JxlColorEncodingSetToSRGB(&color, JXL_FALSE);
        if (Kind.Color == TJxlFixtureKind::P3Encoding) color.primaries = JXL_PRIMARIES_P3;
        if (Kind.Color == TJxlFixtureKind::Pq) color.transfer_function = JXL_TRANSFER_FUNCTION_PQ;
        if (Kind.Color == TJxlFixtureKind::Hlg) color.transfer_function = JXL_TRANSFER_FUNCTION_HLG;
        if (Kind.Bt2020) color.primaries = JXL_PRIMARIES_2100;
        CheckJxl(JxlEncoderSetColorEncoding(enc, &color) == JXL_ENC_SUCCESS, "colour");
    }
}

// A baseline JPEG of the fixture pattern, written by the library's JPEG class.
std::string JpegOfSamples(int32_t Width, int32_t Height) {
    TBitmap source;
    auto image = std::make_shared<TBitmapImage>(Width, Height, pfDevice);
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x) {
            uint8_t* p = image->ScanLine(y) + 4 * x;
            // Bitmap pixels are stored as B, G, R and a fourth byte, so channel 0, red, goes to
            // p[2].
            for (int c = 0; c < 3; ++c) p[2 - c] = uint8_t(Sample(x, y, c, 8));
            p[3] = 0;
        }
    source.SetImage(std::move(image));
    TJPEGBitmap jpeg;
    jpeg.Assign(&source);
    TMemoryStream stream;
    jpeg.SaveToStream(stream);
    return std::string(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

}  // namespace

// Feeds one frame and optional metadata boxes to libjxl, collects the output and decodes it again
// for the expected pixels. With FromJpeg set, the depth, colour, alpha and orientation settings of
// Kind do not reach the encoder.
TFixture MakeJxl(const TJxlFixtureKind& Kind) {
    JxlEncoderPtr encoder = JxlEncoderMake(nullptr);
    JxlEncoder* enc = encoder.get();
    const bool boxes = !Kind.ExifBox.empty() || !Kind.XmpBox.empty();
    // Boxes must be enabled before anything is encoded, because they require the container format.
    if (boxes) CheckJxl(JxlEncoderUseBoxes(enc) == JXL_ENC_SUCCESS, "boxes");
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    // A recompressed JPEG takes its size and colour from the JPEG.
    if (!Kind.FromJpeg) SetJxlHeader(enc, info, Kind);
    JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(enc, nullptr);
    // A recompressed JPEG keeps its existing coefficients, so no distance is set for it.
    if (Kind.Lossless) CheckJxl(JxlEncoderSetFrameLossless(settings, JXL_TRUE) == JXL_ENC_SUCCESS, "lossless");
    else if (!Kind.FromJpeg) CheckJxl(JxlEncoderSetFrameDistance(settings, 1.0f) == JXL_ENC_SUCCESS, "distance");
    JxlEncoderFrameSettingsSetOption(settings, JXL_ENC_FRAME_SETTING_EFFORT, 3);
    const int channels = Kind.Alpha ? 4 : 3;
    if (Kind.FromJpeg) {
        const std::string jpeg = JpegOfSamples(Kind.Width, Kind.Height);
        // Stores what is needed to rebuild the original JPEG file; it has to be requested before
        // the JPEG frame is added.
        CheckJxl(JxlEncoderStoreJPEGMetadata(enc, JXL_TRUE) == JXL_ENC_SUCCESS, "JPEG metadata");
        CheckJxl(JxlEncoderAddJPEGFrame(settings, reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size()) ==
                     JXL_ENC_SUCCESS,
                 "JPEG frame");
    } else if (Kind.Bits == 32) {
        std::vector<float> samples;
        // 16-bit samples divided by 65535 give floats from 0 to 1. The buffer size passed below is
        // in bytes, hence the factor sizeof(float).
        for (int32_t y = 0; y < Kind.Height; ++y)
            for (int32_t x = 0; x < Kind.Width; ++x)
                for (int c = 0; c < channels; ++c) samples.push_back(float(Sample(x, y, c, 16)) / 65535.0f);
        const JxlPixelFormat format{uint32_t(channels), JXL_TYPE_FLOAT, JXL_LITTLE_ENDIAN, 0};
        CheckJxl(JxlEncoderAddImageFrame(settings, &format, samples.data(), samples.size() * sizeof(float)) ==
                     JXL_ENC_SUCCESS,
                 "frame");
    } else {
        const bool deep = Kind.Bits > 8;
        std::vector<uint8_t> samples;
        for (int32_t y = 0; y < Kind.Height; ++y)
            for (int32_t x = 0; x < Kind.Width; ++x)
                for (int c = 0; c < channels; ++c) {
                    const uint16_t v = Sample(x, y, c, Kind.Bits);
                    samples.push_back(uint8_t(v));
                    // Deep samples are written low byte first, matching the JXL_LITTLE_ENDIAN in
                    // the format.
                    if (deep) samples.push_back(uint8_t(v >> 8));
                }
        const JxlPixelFormat format{uint32_t(channels), deep ? JXL_TYPE_UINT16 : JXL_TYPE_UINT8, JXL_LITTLE_ENDIAN, 0};
        CheckJxl(JxlEncoderAddImageFrame(settings, &format, samples.data(), samples.size()) == JXL_ENC_SUCCESS, "frame");
    }
    const JXL_BOOL compress = Kind.CompressBoxes ? JXL_TRUE : JXL_FALSE;
    if (!Kind.ExifBox.empty())
        CheckJxl(JxlEncoderAddBox(enc, "Exif", Kind.ExifBox.data(), Kind.ExifBox.size(), compress) == JXL_ENC_SUCCESS,
                 "Exif box");
    if (!Kind.XmpBox.empty())
        CheckJxl(JxlEncoderAddBox(enc, "xml ", Kind.XmpBox.data(), Kind.XmpBox.size(), compress) == JXL_ENC_SUCCESS,
                 "xml box");
    // Tells the encoder that no more frames or boxes follow, so it can finish the file; additions
    // must come before this call.
    JxlEncoderCloseInput(enc);
    std::string bytes(4096, '\0');
    size_t used = 0;
    for (;;) {
        // Recomputed on each pass, because the resize below may move the buffer. A file of 10000
        // bytes needs the buffer to grow from 4096 through 8192 to 16384; the unused tail is cut
        // off after the loop.
        uint8_t* next = reinterpret_cast<uint8_t*>(bytes.data()) + used;
        size_t room = bytes.size() - used;
        const JxlEncoderStatus status = JxlEncoderProcessOutput(enc, &next, &room);
        used = size_t(next - reinterpret_cast<uint8_t*>(bytes.data()));
        if (status == JXL_ENC_SUCCESS) break;
        CheckJxl(status == JXL_ENC_NEED_MORE_OUTPUT, "output");
        bytes.resize(bytes.size() * 2);
    }
    bytes.resize(used);
    TFixture fixture = DecodeJxlAsLibrary(bytes, true);
    return fixture;
}

// Returns four 16-bit values for each pixel in R, G, B, A order. Orientation is left at libjxl's
// default, so the picture comes out upright.
std::vector<uint16_t> DecodeJxlSamples(const std::string& Bytes) {
    JxlDecoderPtr decoder = JxlDecoderMake(nullptr);
    JxlDecoder* dec = decoder.get();
    CheckJxl(JxlDecoderSubscribeEvents(dec, JXL_DEC_FULL_IMAGE) == JXL_DEC_SUCCESS, "events");
    JxlDecoderSetInput(dec, reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
    JxlDecoderCloseInput(dec);
    std::vector<uint16_t> rgba;
    const JxlPixelFormat format{4, JXL_TYPE_UINT16, JXL_NATIVE_ENDIAN, 0};
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(dec);
        if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
            size_t size = 0;
            JxlDecoderImageOutBufferSize(dec, &format, &size);
            // The size is in bytes and the vector holds two-byte values. The decoder keeps the
            // pointer until the image is complete, so the vector must not be resized again before
            // then.
            rgba.resize(size / 2);
            JxlDecoderSetImageOutBuffer(dec, &format, rgba.data(), size);
        } else if (status == JXL_DEC_FULL_IMAGE || status == JXL_DEC_SUCCESS) {
            return rgba;
        } else {
            throw std::runtime_error("libjxl cannot decode the fixture");
        }
    }
}

// Runs the decoder's event loop: the basic info sets the size and alpha flag, then the buffer is
// supplied and filled. Upright chooses between applying the stored orientation and leaving the
// pixels as coded.
TFixture DecodeJxlAsLibrary(const std::string& Bytes, bool Upright) {
    JxlDecoderPtr decoder = JxlDecoderMake(nullptr);
    JxlDecoder* dec = decoder.get();
    CheckJxl(JxlDecoderSubscribeEvents(dec, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE) == JXL_DEC_SUCCESS, "events");
    JxlDecoderSetKeepOrientation(dec, Upright ? JXL_FALSE : JXL_TRUE);
    JxlDecoderSetInput(dec, reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
    JxlDecoderCloseInput(dec);
    TFixture fixture;
    fixture.Bytes = Bytes;
    JxlBasicInfo info{};
    std::vector<uint8_t> rgba;
    const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(dec);
        if (status == JXL_DEC_BASIC_INFO) {
            JxlDecoderGetBasicInfo(dec, &info);
            // Orientations 5 to 8 exchange the axes. If the info still reports one of them for
            // upright output, a stored 64 x 48 becomes 48 x 64; otherwise the reported size is
            // used as it stands.
            const bool turned = Upright && info.orientation > 4;
            fixture.Width = int32_t(turned ? info.ysize : info.xsize);
            fixture.Height = int32_t(turned ? info.xsize : info.ysize);
            fixture.HasAlpha = info.alpha_bits > 0;
        } else if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
            size_t size = 0;
            JxlDecoderImageOutBufferSize(dec, &format, &size);
            rgba.resize(size);
            JxlDecoderSetImageOutBuffer(dec, &format, rgba.data(), rgba.size());
        } else if (status == JXL_DEC_FULL_IMAGE || status == JXL_DEC_SUCCESS) {
            break;
        } else {
            // Reached by errors and by truncated input alike, since the input was closed and no
            // more data can be supplied.
            throw std::runtime_error("libjxl cannot decode the fixture");
        }
    }
    // libjxl delivers R, G, B, A; fixtures hold B, G, R, A, so red and blue change places.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        fixture.Pixels.insert(fixture.Pixels.end(), {rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3]});
    return fixture;
}

namespace {

// Builds an RGB profile from the given primaries, the D65 white point and the sRGB curve, so its
// callers differ in their primaries alone.
std::vector<uint8_t> SrgbCurveProfile(const cmsCIExyYTRIPLE& primaries) {
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    // Parameters of lcms2's curve type 4: exponent, slope, offset, slope of the linear part and
    // the input where that part ends. An input of 0.5 gives ((0.5 + 0.055) / 1.055) ^ 2.4, about
    // 0.214; inputs below 0.04045 are divided by 12.92.
    const cmsFloat64Number srgbCurve[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgbCurve);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsUInt32Number size = 0;
    // With a null buffer this reports the size needed; the second call writes the profile into a
    // vector of that size.
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<uint8_t> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    // The three channels share one curve object, so it is freed once.
    cmsFreeToneCurve(curve);
    return bytes;
}

}  // namespace

std::vector<uint8_t> DisplayP3Profile() {
    return SrgbCurveProfile({{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}});
}

// Wide BT.2020 primaries combined with the sRGB curve rather than BT.2020's own transfer function.
std::vector<uint8_t> Bt2020SrgbCurveProfile() {
    return SrgbCurveProfile({{0.708, 0.292, 1.0}, {0.170, 0.797, 1.0}, {0.131, 0.046, 1.0}});
}

std::vector<uint8_t> ConvertP3ToSrgb(const std::vector<uint8_t>& Pixels) { return ConvertToSrgb(Pixels, DisplayP3Profile()); }

// Pixels holds four bytes for each pixel in B, G, R, A order, so its size must be a multiple of
// four: a 64 x 48 picture has 12288 bytes, and 3072 pixels go to the transform.
std::vector<uint8_t> ConvertToSrgb(const std::vector<uint8_t>& Pixels, const std::vector<uint8_t>& Profile) {
    cmsHPROFILE source = cmsOpenProfileFromMem(Profile.data(), cmsUInt32Number(Profile.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform = cmsCreateTransform(source, TYPE_BGRA_8, srgb, TYPE_BGRA_8, INTENT_PERCEPTUAL, 0);
    std::vector<uint8_t> out = Pixels;
    cmsDoTransform(transform, Pixels.data(), out.data(), cmsUInt32Number(Pixels.size() / 4));
    // The transform converts colour only, so alpha is carried over from the input here.
    for (size_t i = 3; i < out.size(); i += 4) out[i] = Pixels[i];
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(source);
    return out;
}
