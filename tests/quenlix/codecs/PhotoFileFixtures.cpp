/*
 * Builds PNG, WebP and TIFF files in memory from BGRA pixels and a description of what goes beside
 * them, and hands each one back as a string of bytes. The three writers take their samples row by
 * row from one helper, so the channel order is decided in a single place; PNG and WebP also share
 * the choice of EXIF block, while TIFF states the orientation in its own tag. StoredUnder works on
 * pixels alone and gives the layout a file holds for an orientation. The last kind of function
 * patches finished bytes: it takes a copy, changes a few bytes in place without moving anything,
 * and throws when the tag it looks for is absent.
 */
#include "PhotoFileFixtures.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <stdexcept>

#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include "quenlix/codecs/TiffMemoryFile.h"
#include "quenlix/metadata/ExifOrientation.h"

using namespace quenlix;

namespace {

// Length of "Exif" and its two zero bytes, which stand before the TIFF header in the block made
// for an orientation.
constexpr size_t ExifSignatureBytes = 6;

// The EXIF block a file carries: the one given, or one made for the orientation.
std::vector<uint8_t> ExifOf(const TPhotoChunks& Chunks, bool Signature) {
    // A given block is returned untouched, so Signature has no effect on it. With neither a block
    // nor an orientation the result is empty, which the callers take as no EXIF chunk.
    if (!Chunks.Exif.empty() || Chunks.Orientation == 0) return Chunks.Exif;
    std::vector<uint8_t> block = TExifOrientation::Block(Chunks.Orientation);
    // What is left starts at the TIFF byte order mark, the form a PNG eXIf chunk holds.
    if (!Signature) block.erase(block.begin(), block.begin() + ExifSignatureBytes);
    return block;
}

// Has to agree with what SampleRow appends for a pixel, since strides and tile sizes are computed
// from it. Gray with alpha gives 2, RGB 3, RGB with alpha 4; CMYK is 4 whatever Alpha says.
uint16_t SamplesOf(const TPhotoChunks& Chunks) {
    return static_cast<uint16_t>(Chunks.Cmyk ? 4 : (Chunks.Gray ? 1 : 3) + Chunks.Alpha);
}

// Row y's samples: the four CMYK bytes, gray (the red level) or red, green,
// blue; then alpha.
std::vector<uint8_t> SampleRow(const TPhotoPixels& Pixels, const TPhotoChunks& Chunks, int32_t y) {
    std::vector<uint8_t> row;
    for (int32_t x = 0; x < Pixels.Width; ++x) {
        // The cast comes before the multiplication, so the index is computed in size_t. For a
        // width of 9, pixel (3, 2) starts at byte (2 * 9 + 3) * 4 = 84.
        const uint8_t* p = &Pixels.Bgra[(static_cast<size_t>(y) * Pixels.Width + x) * 4];
        // CMYK bytes keep their order; the swap from B, G, R to R, G, B applies to colour pixels
        // alone.
        if (Chunks.Cmyk) row.insert(row.end(), p, p + 4);
        else if (Chunks.Gray) row.push_back(p[2]);
        else row.insert(row.end(), {p[2], p[1], p[0]});
        // For CMYK the fourth byte is already in the row as K.
        if (Chunks.Alpha && !Chunks.Cmyk) row.push_back(p[3]);
    }
    return row;
}

// Write callback for libpng, which hands over its output in pieces; the I/O pointer is the string
// that PhotoPng registers.
void AppendTo(png_structp Png, png_bytep Data, size_t Length) {
    static_cast<std::string*>(png_get_io_ptr(Png))->append(reinterpret_cast<const char*>(Data), Length);
}

}  // namespace

std::string PhotoPng(const TPhotoPixels& Pixels, const TPhotoChunks& Chunks) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng failed to write a fixture");
    png_set_write_fn(png, &bytes, AppendTo, nullptr);
    // The alpha mask is a bit added to the base colour type: gray 0 becomes 4, and RGB 2 becomes
    // 6.
    png_set_IHDR(png, info, static_cast<png_uint_32>(Pixels.Width), static_cast<png_uint_32>(Pixels.Height), 8,
                 (Chunks.Gray ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB) | (Chunks.Alpha ? PNG_COLOR_MASK_ALPHA : 0),
                 PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!Chunks.Profile.empty())
        png_set_iCCP(png, info, "fixture", PNG_COMPRESSION_TYPE_BASE, Chunks.Profile.data(),
                     static_cast<png_uint_32>(Chunks.Profile.size()));
    // The signature is left out whatever ExifSignature says, because that field concerns WebP.
    std::vector<uint8_t> exif = ExifOf(Chunks, false);
    const auto setExif = [&] {
        if (!exif.empty()) png_set_eXIf_1(png, info, static_cast<png_uint_32>(exif.size()), exif.data());
    };
    // Chunks known when png_write_info runs go out before the image data, so the moment of this
    // call decides where the eXIf chunk lands.
    if (!Chunks.ExifAfterImage) setExif();
    png_write_info(png, info);
    // The temporary row lives until the whole call has returned, so libpng reads valid memory.
    for (int32_t y = 0; y < Pixels.Height; ++y) png_write_row(png, SampleRow(Pixels, Chunks, y).data());
    if (Chunks.ExifAfterImage) setExif();  // written by png_write_end
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

std::string PhotoWebP(const TPhotoPixels& Pixels, const TPhotoChunks& Chunks) {
    if (Chunks.Gray) throw std::invalid_argument("WebP has no gray pictures");
    // The encoder takes one block of samples, so the rows are joined without padding and the
    // stride is exactly width times samples: 9 RGBA pixels give 36 bytes.
    std::vector<uint8_t> samples;
    for (int32_t y = 0; y < Pixels.Height; ++y) {
        const std::vector<uint8_t> row = SampleRow(Pixels, Chunks, y);
        samples.insert(samples.end(), row.begin(), row.end());
    }
    uint8_t* encoded = nullptr;
    const int stride = Pixels.Width * SamplesOf(Chunks);
    const size_t size = Chunks.Alpha
                            ? WebPEncodeLosslessRGBA(samples.data(), Pixels.Width, Pixels.Height, stride, &encoded)
                            : WebPEncodeLosslessRGB(samples.data(), Pixels.Width, Pixels.Height, stride, &encoded);
    const WebPData image{encoded, size};
    // The 1 asks the mux to copy the data, which is why the encoder's buffer can be freed on the
    // next line.
    WebPMux* mux = WebPMuxCreate(&image, 1);
    WebPFree(encoded);
    const std::vector<uint8_t> exif = ExifOf(Chunks, Chunks.ExifSignature);
    const WebPData exifData{exif.data(), exif.size()};
    const WebPData profileData{Chunks.Profile.data(), Chunks.Profile.size()};
    // An empty block or profile adds no chunk at all, rather than a chunk of length zero.
    if ((!exif.empty() && WebPMuxSetChunk(mux, "EXIF", &exifData, 1) != WEBP_MUX_OK) ||
        (!Chunks.Profile.empty() && WebPMuxSetChunk(mux, "ICCP", &profileData, 1) != WEBP_MUX_OK))
        throw std::runtime_error("WebPMux failed to add a chunk");
    WebPData assembled;
    WebPDataInit(&assembled);
    if (WebPMuxAssemble(mux, &assembled) != WEBP_MUX_OK) throw std::runtime_error("WebPMux failed to assemble");
    // Copied out before WebPDataClear releases the buffer that the assembly allocated.
    std::string bytes(reinterpret_cast<const char*>(assembled.bytes), assembled.size);
    WebPDataClear(&assembled);
    WebPMuxDelete(mux);
    return bytes;
}

std::string PhotoTiff(const TPhotoPixels& Pixels, const TPhotoChunks& Chunks) {
    // TIFF asks for tile sides that are multiples of 16, so this is the smallest tile there is.
    constexpr uint32_t TileSide = 16;
    const uint16_t samples = SamplesOf(Chunks);
    TTiffMemoryFile file({}, TTiffMemoryFile::TMode::Write);
    TIFF* tiff = file.Tiff();
    // TIFFSetField is variadic and converts nothing, so the arguments are cast to the type that
    // the tag takes. The tags describe the layout and have to be set before the first tile or
    // scanline is written.
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(Pixels.Width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(Pixels.Height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 Chunks.Cmyk ? PHOTOMETRIC_SEPARATED : Chunks.Gray ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    // Samples of a pixel lie side by side, as SampleRow delivers them.
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (Chunks.Alpha) {
        const uint16_t kind = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    // A file written with orientation 0 has no such tag, and WithTiffOrientationValue would then
    // throw: it changes an existing entry and adds none.
    if (Chunks.Orientation != 0) TIFFSetField(tiff, TIFFTAG_ORIENTATION, static_cast<uint16_t>(Chunks.Orientation));
    if (!Chunks.Profile.empty())
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(Chunks.Profile.size()), Chunks.Profile.data());
    if (Chunks.Tiled) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, TileSide);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, TileSide);
        // Stored as they are (tiles of 768 bytes for RGB): once refused by
        // libtiff when reading unmapped.
        for (uint32_t top = 0; top < static_cast<uint32_t>(Pixels.Height); top += TileSide) {
            for (uint32_t left = 0; left < static_cast<uint32_t>(Pixels.Width); left += TileSide) {
                // Tiles are written whole, so the part beyond the right or bottom edge stays zero.
                // A 20 x 18 picture takes four tiles, and those of the second column hold 4
                // picture columns each.
                std::vector<uint8_t> tile(TileSide * TileSide * samples, 0);
                for (uint32_t y = top; y < top + TileSide && y < static_cast<uint32_t>(Pixels.Height); ++y) {
                    const std::vector<uint8_t> row = SampleRow(Pixels, Chunks, static_cast<int32_t>(y));
                    const size_t first = left * samples;
                    // Stops at the end of the row. With 20 RGB pixels and left = 16, first is 48
                    // and 12 of the 60 bytes remain, fewer than the 48 of a full tile row.
                    const size_t count = std::min<size_t>(TileSide * samples, row.size() - first);
                    std::copy_n(row.begin() + static_cast<std::ptrdiff_t>(first), count,
                                tile.begin() + static_cast<std::ptrdiff_t>((y - top) * TileSide * samples));
                }
                if (TIFFWriteTile(tiff, tile.data(), left, top, 0, 0) < 0) throw std::runtime_error(file.Error());
            }
        }
    } else {
        for (int32_t y = 0; y < Pixels.Height; ++y) {
            std::vector<uint8_t> row = SampleRow(Pixels, Chunks, y);
            if (TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) < 0)
                throw std::runtime_error(file.Error());
        }
    }
    // Written after the pixels, when the places of the strips or tiles are known. It reports
    // failure by 0, unlike the pixel calls above, which return a negative value.
    if (!TIFFWriteDirectory(tiff)) throw std::runtime_error(file.Error());
    // The file is closed before its bytes are taken.
    file.Close();
    return std::string(file.Bytes().begin(), file.Bytes().end());
}

std::string WithTiffOrientationValue(std::string Tiff, uint16_t Value) {
    // libtiff writes little-endian here: "II", 42, the first directory's offset.
    const auto u16 = [&](size_t At) {
        // The inner casts keep a char of 0x80 or more from being sign-extended, and at() throws
        // when the data is too short.
        return static_cast<uint16_t>(static_cast<uint8_t>(Tiff.at(At)) | static_cast<uint8_t>(Tiff.at(At + 1)) << 8);
    };
    // Bytes 4 to 7 hold the offset, low half first: 08 00 00 00 gives 8.
    const size_t directory = u16(4) | static_cast<size_t>(u16(6)) << 16;
    for (size_t i = 0, entries = u16(directory); i < entries; ++i) {
        // A directory is a 2-byte count followed by 12-byte entries. With the directory at 8,
        // entry 3 starts at 8 + 2 + 36 = 46.
        const size_t entry = directory + 2 + 12 * i;
        if (u16(entry) != TIFFTAG_ORIENTATION) continue;
        // The value field starts 8 bytes into the entry, after tag, type and count. A 16-bit value
        // lies in its first two bytes, low byte first, so 9 becomes 09 00.
        Tiff.at(entry + 8) = static_cast<char>(Value & 0xFF);
        Tiff.at(entry + 9) = static_cast<char>(Value >> 8);
        return Tiff;
    }
    throw std::invalid_argument("the TIFF has no orientation tag");
}

TPhotoPixels StoredUnder(const TPhotoPixels& Upright, int Orientation) {
    // From the upright picture to the stored one: exchange X and Y, then mirror
    // left for right, then top for bottom, as the orientation says.
    static constexpr bool Steps[9][3] = {{false, false, false}, {false, false, false}, {false, true, false},
                                         {false, true, true},   {false, false, true},  {true, false, false},
                                         {true, false, true},   {true, true, true},    {true, true, false}};
    // Anything outside 1 to 8 falls back to row 0, which leaves the picture as it is.
    const bool* step = Steps[Orientation >= 1 && Orientation <= 8 ? Orientation : 0];
    // An exchange of axes also exchanges the sizes: an upright 16 x 24 picture is stored as 24 x
    // 16.
    TPhotoPixels stored{step[0] ? Upright.Height : Upright.Width, step[0] ? Upright.Width : Upright.Height,
                        std::vector<uint8_t>(Upright.Bgra.size())};
    for (int32_t y = 0; y < Upright.Height; ++y) {
        for (int32_t x = 0; x < Upright.Width; ++x) {
            // Under orientation 6, in a picture 2 wide and 3 high, pixel (0, 0) stays (0, 0) after
            // the exchange, and the flip in a stored height of 2 then puts it at (0, 1), the lower
            // left corner.
            int32_t sx = step[0] ? y : x, sy = step[0] ? x : y;
            // The mirrors count in the stored picture's sizes, so they have to follow the
            // exchange.
            if (step[1]) sx = stored.Width - 1 - sx;
            if (step[2]) sy = stored.Height - 1 - sy;
            std::copy_n(&Upright.Bgra[(static_cast<size_t>(y) * Upright.Width + x) * 4], 4,
                        &stored.Bgra[(static_cast<size_t>(sy) * stored.Width + sx) * 4]);
        }
    }
    return stored;
}

std::vector<uint8_t> WithoutRedColorant(std::vector<uint8_t> Profile) {
    // The tag table follows the 128-byte header: a count, then 12 bytes a tag
    // (signature, offset, size), big-endian.
    constexpr size_t Table = 128;
    // Widened to unsigned before the shifts, so a high byte moved up by 24 cannot overflow a
    // signed int.
    const auto at = [&](size_t i) { return static_cast<uint32_t>(Profile.at(i)); };
    const uint32_t count = at(Table) << 24 | at(Table + 1) << 16 | at(Table + 2) << 8 | at(Table + 3);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* tag = &Profile.at(Table + 4 + 12 * i);
        if (std::memcmp(tag, "rXYZ", 4) == 0) {
            // Four bytes replace four, so the table's offsets and sizes still hold and a search
            // for rXYZ finds nothing.
            std::memcpy(tag, "Xred", 4);
            return Profile;
        }
    }
    throw std::invalid_argument("the profile has no red colorant");
}
