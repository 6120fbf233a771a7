/*
 * Makes small pictures in memory together with the pixels a decoder should give for them. Each
 * maker computes samples by a fixed formula, works out the expected BGRA bytes from those same
 * samples, and has libpng, giflib, libwebp or libtiff encode them, so the expectation never passes
 * through a decoder. Since the formulas use only position and channel, a fixture is the same on
 * every run. PixelsOf brings a decoded bitmap into the same layout, so both sides can be compared
 * as plain vectors.
 */
#include "CodecFixtures.h"

#include <csetjmp>
#include <cstdio>
#include <functional>
#include <cstring>
#include <stdexcept>

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>

#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/codecs/TiffMemoryFile.h"

using namespace quenlix;

namespace {

// Takes red first but stores blue first: Put(Pixels, 200, 10, 20, 255) appends 20, 10, 200, 255.
// The expected pixels are built through here, so the order is settled in one place.
void Put(std::vector<uint8_t>& Pixels, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Pixels.insert(Pixels.end(), {b, g, r, a});
}

// Maps 0..max of the depth onto 0..255, rounded to nearest: at depth 2 a sample of 1 gives (255 +
// 1) / 3 = 85, and at depth 16 a sample of 32768 gives 128. The largest 16-bit product still fits
// in 32 bits.
uint8_t Scale(uint32_t v, int Depth) {
    const uint32_t max = (1u << Depth) - 1;
    return static_cast<uint8_t>((v * 255 + max / 2) / max);
}

// libpng calls this many times per file; the string to append to is the pointer handed to
// png_set_write_fn.
void AppendPng(png_structp png, png_bytep data, size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

}  // namespace

// Pixels must hold Width * Height * 4 bytes in BGRA order, top row first, also when Alpha is
// false; the fourth byte is then left out of the file.
std::string PlainLibpngPng(const std::vector<uint8_t>& Pixels, int32_t Width, int32_t Height, bool Alpha) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point with a nonzero value, which is turned
    // into an exception once the structs are freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng failed");
    }
    png_set_write_fn(png, &out, AppendPng, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(Width), static_cast<png_uint_32>(Height), 8,
                 Alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The rows are BGR while PNG stores RGB. This and the filler come after png_write_info,
    // because png_set_filler depends on the colour type that writing the header sets.
    png_set_bgr(png);
    // On writing, a filler means that every fourth byte of the row is skipped.
    if (!Alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int32_t y = 0; y < Height; ++y)
        png_write_row(png, const_cast<png_bytep>(Pixels.data() + size_t(y) * size_t(Width) * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Raw samples are kept at full depth for the file, while the expected pixels are scaled to 8 bits
// beside them. Trns goes with gray, RGB and palette kinds only, since PNG allows no tRNS chunk
// next to an alpha channel.
TFixture MakePng(const TPngKind& Kind, int32_t Width, int32_t Height) {
    TFixture f;
    f.Width = Width;
    f.Height = Height;
    const int depth = Kind.BitDepth;
    const uint32_t max = (1u << depth) - 1;
    const int channels = Kind.ColorType == PNG_COLOR_TYPE_GRAY       ? 1
                         : Kind.ColorType == PNG_COLOR_TYPE_GA       ? 2
                         : Kind.ColorType == PNG_COLOR_TYPE_RGB      ? 3
                         : Kind.ColorType == PNG_COLOR_TYPE_RGBA     ? 4
                                                                     : 1;
    // Samples per pixel, spread over the whole range of the depth.
    std::vector<std::vector<uint32_t>> samples(static_cast<size_t>(Height));
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;
    if (Kind.ColorType == PNG_COLOR_TYPE_PALETTE) {
        // One entry for each index the depth can express, so every sample is a valid index. The
        // casts wrap on purpose of variety: entry 7 has red 259 - 256 = 3.
        for (uint32_t i = 0; i <= max; ++i) {
            palette.push_back({static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11), static_cast<png_byte>(i * 5 + 3)});
            paletteAlpha.push_back(static_cast<png_byte>(i * 71));
        }
        paletteAlpha.resize(paletteAlpha.size() > 1 ? paletteAlpha.size() - 1 : 1);  // the last entry opaque
    }
    png_color_16 trnsColor{};
    // The key is given in samples of the file's own depth: at depth 8 it is gray 85, or red 85,
    // green 51 and blue 36.
    trnsColor.gray = static_cast<png_uint_16>(max / 3);
    trnsColor.red = static_cast<png_uint_16>(max / 3);
    trnsColor.green = static_cast<png_uint_16>(max / 5);
    trnsColor.blue = static_cast<png_uint_16>(max / 7);
    f.HasAlpha = (Kind.ColorType & PNG_COLOR_MASK_ALPHA) != 0 || Kind.Trns;
    for (int32_t y = 0; y < Height; ++y) {
        for (int32_t x = 0; x < Width; ++x) {
            std::vector<uint32_t> px(static_cast<size_t>(channels));
            // A multiplicative hash cut to 0..max scatters the values without a random generator.
            // At depth 2, x = 1, y = 0, c = 0 gives 3.
            for (int c = 0; c < channels; ++c)
                px[static_cast<size_t>(c)] = static_cast<uint32_t>((uint64_t(x * 7919 + y * 104729 + c * 65537) * 2654435761u) % (max + 1));
            // Some pixels take the transparent colour exactly.
            if (Kind.Trns && Kind.ColorType != PNG_COLOR_TYPE_PALETTE && (x + y) % 4 == 0) {
                if (channels == 1) px[0] = trnsColor.gray;
                else px = {trnsColor.red, trnsColor.green, trnsColor.blue};
            }
            samples[static_cast<size_t>(y)].insert(samples[static_cast<size_t>(y)].end(), px.begin(), px.end());
            const auto eight = [&](uint32_t v) { return depth == 16 ? Scale(v, 16) : Scale(v, depth); };
            switch (Kind.ColorType) {
                case PNG_COLOR_TYPE_PALETTE: {
                    const png_color& c = palette[px[0]];
                    // The alpha list is one entry shorter than the palette when there are two or
                    // more colours, and PNG takes an index past its end as opaque.
                    const uint8_t a = Kind.Trns && px[0] < paletteAlpha.size() ? paletteAlpha[px[0]] : 255;
                    Put(f.Pixels, c.red, c.green, c.blue, a);
                    break;
                }
                case PNG_COLOR_TYPE_GRAY: {
                    // Compared before scaling, for only the exact sample is transparent. At depth
                    // 16 both 21845 and 21846 become 85, yet just the first matches the key.
                    const uint8_t a = Kind.Trns && px[0] == trnsColor.gray ? 0 : 255;
                    Put(f.Pixels, eight(px[0]), eight(px[0]), eight(px[0]), a);
                    break;
                }
                case PNG_COLOR_TYPE_GA: Put(f.Pixels, eight(px[0]), eight(px[0]), eight(px[0]), eight(px[1])); break;
                case PNG_COLOR_TYPE_RGB: {
                    const bool key = Kind.Trns && px[0] == trnsColor.red && px[1] == trnsColor.green && px[2] == trnsColor.blue;
                    Put(f.Pixels, eight(px[0]), eight(px[1]), eight(px[2]), key ? 0 : 255);
                    break;
                }
                default: Put(f.Pixels, eight(px[0]), eight(px[1]), eight(px[2]), eight(px[3]));
            }
        }
    }

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng failed to write a fixture");
    png_set_write_fn(png, &f.Bytes, AppendPng, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(Width), static_cast<png_uint_32>(Height), depth, Kind.ColorType,
                 Kind.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Palette and transparency have to be set before png_write_info, which writes their chunks
    // ahead of the image data.
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (Kind.Trns) {
        if (Kind.ColorType == PNG_COLOR_TYPE_PALETTE)
            png_set_tRNS(png, info, paletteAlpha.data(), static_cast<int>(paletteAlpha.size()), nullptr);
        else
            png_set_tRNS(png, info, nullptr, 0, &trnsColor);
    }
    png_write_info(png, info);
    // The rows below hold one byte per sample; libpng packs them, so five 2-bit samples take two
    // bytes in the file.
    if (depth < 8) png_set_packing(png);
    if (depth == 16) png_set_swap(png);  // our samples are native (little-endian) words
    // Gives 7 passes for Adam7 and 1 otherwise.
    const int passes = png_set_interlace_handling(png);
    const size_t sampleBytes = depth == 16 ? 2 : 1;
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(Height));
    for (int32_t y = 0; y < Height; ++y) {
        auto& row = rows[static_cast<size_t>(y)];
        for (uint32_t v : samples[static_cast<size_t>(y)]) {
            // Low byte first, 0x1234 as 34 12, which png_set_swap turns into the high byte first
            // order of PNG.
            if (sampleBytes == 2) {
                row.push_back(static_cast<uint8_t>(v));
                row.push_back(static_cast<uint8_t>(v >> 8));
            } else {
                row.push_back(static_cast<uint8_t>(v));
            }
        }
    }
    // Every pass is fed all full rows; libpng itself picks the pixels that belong to the pass.
    for (int pass = 0; pass < passes; ++pass)
        for (auto& row : rows) png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return f;
}

namespace {
// giflib takes any count other than length as a failed write.
int AppendGif(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    return length;
}
}  // namespace

// Draws four colours in diagonal stripes, index (x * 3 + y) % 4. With Transparent, index 3 is the
// one that shows through; without it, the same index is the opaque colour 1, 2, 3.
TFixture MakeGif(bool Transparent, bool Interlaced, int32_t Width, int32_t Height) {
    TFixture f;
    f.Width = Width;
    f.Height = Height;
    f.HasAlpha = Transparent;
    const GifColorType colors[4] = {{200, 10, 20}, {0, 128, 255}, {77, 66, 55}, {1, 2, 3}};
    ColorMapObject* map = GifMakeMapObject(4, colors);
    int error = 0;
    GifFileType* gif = EGifOpen(&f.Bytes, AppendGif, &error);
    // Chosen before the screen descriptor, because the signature is written along with it; the
    // graphics control extension belongs to GIF89a.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, Width, Height, 2, 0, map);
    // The extension applies to the image that follows, so it has to come before the image
    // descriptor.
    if (Transparent) {
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = 3;
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        GifByteType block[4];
        EGifGCBToExtension(&gcb, block);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block);
    }
    EGifPutImageDesc(gif, 0, 0, Width, Height, Interlaced, nullptr);
    std::vector<std::vector<GifPixelType>> rows(static_cast<size_t>(Height));
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x) rows[static_cast<size_t>(y)].push_back(static_cast<GifPixelType>((x * 3 + y) % 4));
    auto put = [&](int32_t y) { EGifPutLine(gif, rows[static_cast<size_t>(y)].data(), Width); };
    if (Interlaced) {
        // giflib writes lines in the order they are given, so the interlaced order is made here.
        // With 10 rows it is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
        const int32_t start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int p = 0; p < 4; ++p)
            for (int32_t y = start[p]; y < Height; y += step[p]) put(y);
    } else {
        for (int32_t y = 0; y < Height; ++y) put(y);
    }
    // Closing writes the trailer, and f.Bytes is a whole GIF only after it.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x) {
            const int i = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
            // A transparent pixel is expected as four zero bytes, not as its palette colour with
            // alpha 0.
            if (Transparent && i == 3) Put(f.Pixels, 0, 0, 0, 0);
            else Put(f.Pixels, colors[i].Red, colors[i].Green, colors[i].Blue, 255);
        }
    return f;
}

TFixture MakeLosslessWebP(int32_t Width, int32_t Height) {
    TFixture f;
    f.Width = Width;
    f.Height = Height;
    f.HasAlpha = true;
    // Alpha is 255 in the first column, then 25, 50 and so on, wrapping at x = 11 to 275 - 256 =
    // 19. It first reaches 0 at x = 256, so the statement below about transparent pixels holds for
    // widths up to 256.
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x)
            Put(f.Pixels, uint8_t(x * 20), uint8_t(y * 40), uint8_t(x * y * 3), uint8_t(x == 0 ? 255 : 25 * x));
    // Fully transparent pixels keep their colour only with "exact"; these have none to keep.
    uint8_t* out = nullptr;
    std::vector<uint8_t> bgra = f.Pixels;
    // Lossless, so the expected pixels are the input itself. The buffer is allocated by libwebp
    // and is released with WebPFree after the copy.
    const size_t size = WebPEncodeLosslessBGRA(bgra.data(), Width, Height, Width * 4, &out);
    f.Bytes.assign(reinterpret_cast<const char*>(out), size);
    WebPFree(out);
    return f;
}

namespace {
// libtiff writes into memory; its bytes are the fixture. Rows holds each
// row's samples of Bits (8 or 16) bits; SetTags sets the tags beyond the size,
// the depth and the samples per pixel.
std::string TiffBytes(int Bits, int Samples, int32_t Width, const std::vector<std::vector<uint16_t>>& Rows,
                      const std::function<void(TIFF*)>& SetTags) {
    TTiffMemoryFile file({}, TTiffMemoryFile::TMode::Write);
    TIFF* tiff = file.Tiff();
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(Width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(Rows.size()));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, Bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, Samples);
    // Tags such as the compression must be set before the first scanline, when libtiff sets up its
    // encoder.
    SetTags(tiff);
    for (size_t y = 0; y < Rows.size(); ++y) {
        std::vector<uint8_t> line;
        for (uint16_t v : Rows[y]) {
            // libtiff takes 16-bit samples in the machine's own order; low byte first fits a
            // little-endian one.
            if (Bits == 16) line.insert(line.end(), {uint8_t(v), uint8_t(v >> 8)});
            else line.push_back(uint8_t(v));
        }
        TIFFWriteScanline(tiff, line.data(), uint32_t(y), 0);
    }
    // libtiff writes the directory on closing, so the bytes are read only afterwards.
    file.Close();
    return std::string(file.Bytes().begin(), file.Bytes().end());
}
}  // namespace

TFixture MakeTiff(int Bits, bool Alpha, int32_t Width, int32_t Height) {
    TFixture f;
    f.Width = Width;
    f.Height = Height;
    f.HasAlpha = Alpha;
    const int samples = Alpha ? 4 : 3;
    const uint32_t max = Bits == 16 ? 65535 : 255;
    std::vector<std::vector<uint16_t>> rows(static_cast<size_t>(Height));
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x) {
            uint32_t s[4];
            // The same kind of hash as in MakePng, cut to the depth; the samples go to the file
            // unscaled, and only the expected pixels are brought to 8 bits.
            for (int c = 0; c < samples; ++c) s[c] = static_cast<uint32_t>((uint64_t(x * 131 + y * 977 + c * 7) * 2654435761u) % (max + 1));
            for (int c = 0; c < samples; ++c) rows[static_cast<size_t>(y)].push_back(static_cast<uint16_t>(s[c]));
            const auto eight = [&](uint32_t v) { return Bits == 16 ? Scale(v, 16) : static_cast<uint8_t>(v); };
            Put(f.Pixels, eight(s[0]), eight(s[1]), eight(s[2]), Alpha ? eight(s[3]) : 255);
        }
    f.Bytes = TiffBytes(Bits, samples, Width, rows, [&](TIFF* tiff) {
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        if (Alpha) {
            // Unassociated alpha means the colours are not multiplied by it, so the expected
            // colours are the scaled samples as they are. The tag also accounts for the fourth
            // sample, as RGB explains only three.
            const uint16_t kind = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
        }
    });
    return f;
}

TFixture MakeGrayTiff(int Bits, int32_t Width, int32_t Height) {
    TFixture f;
    f.Width = Width;
    f.Height = Height;
    std::vector<std::vector<uint16_t>> rows(static_cast<size_t>(Height));
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x) {
            // Ramps that wrap at the depth: with 8 bits, x = 10 and y = 2 give 310 - 256 = 54.
            // With 16 bits, x = 3 and y = 4 give 67013 - 65536 = 1477, which scales to 6.
            const uint32_t v = Bits == 16 ? (x * 5003 + y * 13001) % 65536 : (x * 21 + y * 50) % 256;
            rows[static_cast<size_t>(y)].push_back(static_cast<uint16_t>(v));
            const uint8_t e = Bits == 16 ? Scale(v, 16) : static_cast<uint8_t>(v);
            Put(f.Pixels, e, e, e, 255);
        }
    f.Bytes = TiffBytes(Bits, 1, Width, rows, [](TIFF* tiff) {
        // Zero is black here, so the gray value is expected without inversion.
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    });
    return f;
}

// Returns BGRA rows from the top without padding, as the fixtures hold them. A bitmap without an
// image gives an empty vector, and one without alpha counts as opaque.
std::vector<uint8_t> PixelsOf(const TBitmap& Bitmap) {
    std::vector<uint8_t> out;
    const TBitmapImage* image = Bitmap.Image();
    if (!image) return out;
    for (int32_t y = 0; y < image->Height(); ++y)
        for (int32_t x = 0; x < image->Width(); ++x) {
            const uint32_t rgb = image->GetRGB(x, y);
            const uint8_t a = image->HasAlpha() ? image->ScanLine(y)[4 * x + 3] : 255;
            Put(out, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), a);
        }
    return out;
}

// Gives every pixel a colour and an alpha by formula, wrapping at 256. Pixel (0, 0) has alpha 0
// but 200 in its third byte, so colour is also present under full transparency.
void FillWithAlpha(TBitmap& Bitmap, int32_t Width, int32_t Height) {
    auto image = std::make_shared<TBitmapImage>(Width, Height, pfDevice);
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x) {
            uint8_t* p = image->ScanLine(y) + 4 * x;
            p[0] = uint8_t(x * 17 + y);
            p[1] = uint8_t(y * 29);
            p[2] = uint8_t(200 - x * 3);
            p[3] = uint8_t((x * 37 + y * 11) % 256);
        }
    // Done before the move below, after which image no longer points to anything.
    image->SetAlphaFormat(afDefined);
    Bitmap.SetImage(std::move(image));
}
