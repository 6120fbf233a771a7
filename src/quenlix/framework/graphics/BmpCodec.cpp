/*
 * Reads BMP files and bare device-independent bitmaps into images, and writes images as BMP.
 * ReadBmp strips the file header and hands the rest to ReadDib, which parses the header, checks
 * the size against the picture limits and only then lets DecodeRows or DecodeRle allocate and fill
 * an image. Offsets in the parsed header and in PixelEnd count from the start of the DIB, so
 * ReadBmp adds the 14 bytes back when it repositions the stream. Malformed input raises
 * EInvalidGraphic. Writing goes the other way: BmpHead builds everything before the pixels, then
 * WriteBmp sends the rows bottom-up.
 */
#include "quenlix/framework/graphics/BmpCodec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "quenlix/framework/classes/ByteBuffer.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/PictureLimits.h"
#include "quenlix/framework/classes/LittleEndian.h"
#include "quenlix/framework/gdi/DibStride.h"
#include "quenlix/framework/gdi/RowConvert.h"

namespace quenlix {

namespace {

// Values of the header's compression field. JPEG and PNG are listed only so that the refusal can
// name them; the decoders handle the rest.
constexpr uint32_t BiRgb = 0;
constexpr uint32_t BiRle8 = 1;
constexpr uint32_t BiRle4 = 2;
constexpr uint32_t BiBitfields = 3;
constexpr uint32_t BiJpeg = 4;
constexpr uint32_t BiPng = 5;
constexpr uint32_t BiAlphaBitfields = 6;

// ReadDib works on data without these 14 bytes, while the pixel offset stored in a file counts
// them. ReadBmp and BmpHead convert between the two.
constexpr size_t FileHeaderSize = 14;
constexpr size_t InfoHeaderSize = 40;
constexpr size_t CoreHeaderSize = 12;

[[noreturn]] void Fail(const std::string& What) { throw EInvalidGraphic(What); }

// What ParseHeader learned, with the sign of the height and the icon's double height already
// resolved. Table is filled only for depths up to 8 bits and may hold fewer than 2^BitCount
// entries.
struct TDibHeader {
    size_t HeaderSize = 0;
    int32_t Width = 0;
    int32_t Rows = 0;  // always positive
    bool TopDown = false;
    int BitCount = 0;
    uint32_t Compression = BiRgb;
    uint32_t SizeImage = 0;
    uint32_t Masks[4] = {};  // red, green, blue, alpha
    std::vector<TRGBQuad> Table;
    size_t TableEnd = 0;  // offset after the header, the masks and the colour table
};

std::string CompressionName(uint32_t Compression) {
    switch (Compression) {
        case BiRle8: return "RLE8";
        case BiRle4: return "RLE4";
        case BiBitfields: return "bit fields";
        case BiJpeg: return "JPEG";
        case BiPng: return "PNG";
        case BiAlphaBitfields: return "alpha bit fields";
        default: return std::to_string(Compression);
    }
}

// The compression decides which depths make sense, so the decoders can rely on the pair: RLE8
// data, for instance, arrives only with 8 bits per pixel.
bool DepthFits(int BitCount, uint32_t Compression) {
    switch (Compression) {
        case BiRgb:
            return BitCount == 1 || BitCount == 4 || BitCount == 8 || BitCount == 16 || BitCount == 24 ||
                   BitCount == 32;
        case BiRle8: return BitCount == 8;
        case BiRle4: return BitCount == 4;
        case BiBitfields:
        case BiAlphaBitfields: return BitCount == 16 || BitCount == 32;
        default: return false;
    }
}

// Header, masks and colour table. PixelOffset (0: unknown) shortens a colour
// table that runs into the pixels, as older writers of short tables expect.
TDibHeader ParseHeader(std::span<const uint8_t> Dib, size_t PixelOffset, TDibKind Kind) {
    TDibHeader h;
    if (Dib.size() < 4) Fail("Bitmap header is truncated");
    const uint32_t headerSize = GetU32(Dib, 0);
    const bool core = headerSize == CoreHeaderSize;
    if (!core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124)
        Fail("Unsupported bitmap header size (" + std::to_string(headerSize) + ")");
    // All fixed fields read below lie inside the stated header, so this one test covers them: the
    // last field of the 12-byte header ends at byte 12.
    if (Dib.size() < headerSize) Fail("Bitmap header is truncated");
    h.HeaderSize = headerSize;

    int64_t height = 0;
    uint32_t colorsUsed = 0;
    if (core) {
        // The 12-byte header stores unsigned 16-bit sizes, so such a bitmap cannot be top-down. It
        // has no compression field either and keeps the default BiRgb.
        h.Width = GetU16(Dib, 4);
        height = GetU16(Dib, 6);
        h.BitCount = GetU16(Dib, 10);
    } else {
        h.Width = GetI32(Dib, 4);
        height = GetI32(Dib, 8);
        h.BitCount = GetU16(Dib, 14);
        h.Compression = GetU32(Dib, 16);
        h.SizeImage = GetU32(Dib, 20);
        colorsUsed = GetU32(Dib, 32);
    }
    // A negative height marks rows stored from the top. Negating in 64 bits matters for
    // -2147483648, whose positive value does not fit an int32_t.
    h.TopDown = height < 0;
    height = height < 0 ? -height : height;
    // An icon's header counts the colour rows and the rows of its transparency mask together, so
    // 64 stands for an image 32 pixels high.
    if (Kind == TDibKind::Icon) height /= 2;
    if (h.Width <= 0 || height <= 0 || height > INT32_MAX)
        Fail("Bitmap has an invalid size (" + std::to_string(h.Width) + " x " + std::to_string(height) + ")");
    h.Rows = static_cast<int32_t>(height);

    if (h.Compression == BiJpeg || h.Compression == BiPng || h.Compression > BiAlphaBitfields)
        Fail("Unsupported bitmap compression (" + CompressionName(h.Compression) + ")");
    if (core && h.BitCount != 1 && h.BitCount != 4 && h.BitCount != 8 && h.BitCount != 24)
        Fail("Unsupported bitmap depth (" + std::to_string(h.BitCount) + " bits per pixel)");
    if (!DepthFits(h.BitCount, h.Compression))
        Fail("Unsupported bitmap depth (" + std::to_string(h.BitCount) + " bits per pixel" +
             (h.Compression == BiRgb ? "" : " with " + CompressionName(h.Compression) + " compression") + ")");

    size_t pos = headerSize;
    if (h.Compression == BiBitfields || h.Compression == BiAlphaBitfields) {
        // The 40-byte header keeps its masks after itself; later headers inside
        // (with alpha from the 56-byte version on).
        size_t maskCount = headerSize >= 56 ? 4 : 3;
        if (headerSize == InfoHeaderSize) {
            maskCount = h.Compression == BiAlphaBitfields ? 4 : 3;
            if (Dib.size() - pos < 4 * maskCount) Fail("Bitmap bit-field masks are truncated");
            pos += 4 * maskCount;
        }
        // One offset serves both cases: the masks directly follow a 40-byte header, and the longer
        // headers hold them at byte 40 too. With three masks, the alpha mask stays 0.
        for (size_t i = 0; i < maskCount; ++i) h.Masks[i] = GetU32(Dib, InfoHeaderSize + 4 * i);
        if ((h.Masks[0] | h.Masks[1] | h.Masks[2]) == 0) Fail("Bitmap bit-field masks are empty");
    } else if (h.BitCount == 16) {
        // Without bit fields, 16-bit pixels are 5-5-5 by definition, and 32-bit ones below are B,
        // G, R and an unused byte.
        h.Masks[0] = 0x7C00;
        h.Masks[1] = 0x03E0;
        h.Masks[2] = 0x001F;
    } else if (h.BitCount == 32) {
        h.Masks[0] = 0xFF0000;
        h.Masks[1] = 0x00FF00;
        h.Masks[2] = 0x0000FF;
    }
    // Besides refusing a broken file, this keeps PixelOffset - pos below from wrapping around to a
    // huge number.
    if (PixelOffset != 0 && PixelOffset < pos) Fail("Bitmap pixel offset lies inside its header");

    const size_t entrySize = core ? 3 : 4;
    uint64_t entries = 0;
    if (h.BitCount <= 8) {
        const uint64_t full = uint64_t{1} << h.BitCount;
        entries = colorsUsed != 0 ? std::min<uint64_t>(colorsUsed, full) : full;
        // With a 40-byte header and pixels at offset 104, an 8-bit table has room for (104 - 40) /
        // 4 = 16 entries, even if the header claims 256.
        if (PixelOffset != 0) entries = std::min<uint64_t>(entries, (PixelOffset - pos) / entrySize);
    } else if (PixelOffset == 0) {
        // Deeper bitmaps may carry a table for palette devices; only its size matters.
        entries = colorsUsed;
    }
    // The product is 64-bit, so a colour count near 2^32 cannot wrap and slip past the test. The
    // right side cannot go negative, since the header and masks were already found to fit.
    if (entries * entrySize > Dib.size() - pos) Fail("Bitmap colour table is truncated");
    if (h.BitCount <= 8) {
        h.Table.resize(static_cast<size_t>(entries));
        for (size_t i = 0; i < h.Table.size(); ++i) {
            const size_t at = pos + i * entrySize;
            // Both entry sizes start with blue, green, red. The fourth byte of the longer form is
            // skipped and stored as 0.
            h.Table[i] = TRGBQuad{Dib[at], Dib[at + 1], Dib[at + 2], 0};
        }
    }
    h.TableEnd = pos + static_cast<size_t>(entries) * entrySize;
    return h;
}

// One colour channel of a bit-field mask, widened or narrowed to 8 bits.
class TMaskChannel {
public:
    // Mask 0x07E0 gives shift 5 and 6 bits. A mask of 0 leaves FBits at 0, and the channel then
    // reads as 0 for each pixel.
    explicit TMaskChannel(uint32_t Mask) : FMask(Mask) {
        if (Mask == 0) return;
        FShift = std::countr_zero(Mask);
        FBits = std::bit_width(Mask >> FShift);
    }
    uint8_t operator()(uint32_t Pixel) const {
        if (FBits == 0) return 0;
        const uint32_t v = (Pixel & FMask) >> FShift;
        // Wide channels keep their top 8 bits: a 10-bit 1023 becomes 255.
        if (FBits >= 8) return static_cast<uint8_t>(v >> (FBits - 8));
        const uint32_t max = (1u << FBits) - 1;
        // Scales with rounding, so that the full value gives exactly 255. In five bits, 16 becomes
        // (4080 + 15) / 31 = 132.
        return static_cast<uint8_t>((v * 255 + max / 2) / max);
    }

private:
    uint32_t FMask;
    int FShift = 0;
    int FBits = 0;
};

TPixelFormat IndexedFormat(int BitCount) {
    return BitCount == 1 ? pf1bit : BitCount == 4 ? pf4bit : pf8bit;
}

// Whether any pixel of a 32-bit image has a fourth byte other than 0.
bool AnyAlpha(const TBitmapImage& Image) {
    for (int32_t y = 0; y < Image.Height(); ++y) {
        const uint8_t* p = Image.ScanLine(y);
        for (int32_t x = 0; x < Image.Width(); ++x)
            if (p[4 * x + 3] != 0) return true;
    }
    return false;
}

// Uncompressed rows. The image keeps the file's layout where it has one, so
// most depths are a row copy.
TDibImage DecodeRows(std::span<const uint8_t> Dib, size_t Start, const TDibHeader& h) {
    const int64_t stride = DibStride(h.Width, h.BitCount);
    // Pixel bytes without padding, rounded up to whole bytes: 10 pixels at 1 bit take 2 bytes, in
    // a stride of 4.
    const size_t rowBytes = (static_cast<size_t>(h.Width) * h.BitCount + 7) / 8;
    // Some writers leave out the padding of the last row; nothing reads it.
    const int64_t available = static_cast<int64_t>(Dib.size() - Start);
    // For 3 x 2 pixels at 24 bits the stride is 12 and the row has 9 bytes, so 21 bytes are
    // enough. The subtraction above relies on ReadDib having checked that Start lies within the
    // data.
    if (available < stride * (h.Rows - 1) + static_cast<int64_t>(rowBytes)) Fail("Bitmap pixel data is truncated");

    const uint32_t r = h.Masks[0], g = h.Masks[1], b = h.Masks[2];
    TPixelFormat format = pf24bit;
    bool copy = true;
    if (h.BitCount <= 8) {
        format = IndexedFormat(h.BitCount);
    } else if (h.BitCount == 16) {
        if (r == 0x7C00 && g == 0x03E0 && b == 0x001F) format = pf15bit;
        else if (r == 0xF800 && g == 0x07E0 && b == 0x001F) format = pf16bit;
        else {
            // Other mask layouts have no pixel format of their own, so each pixel is taken apart
            // by its masks and widened to 24 bits, or to 32 when there is alpha to keep.
            copy = false;
            format = h.Masks[3] != 0 ? pf32bit : pf24bit;
        }
    } else if (h.BitCount == 32) {
        format = pf32bit;
        copy = r == 0xFF0000 && g == 0x00FF00 && b == 0x0000FF;
    }

    TDibImage result;
    result.Image = std::make_shared<TBitmapImage>(h.Width, h.Rows, format);
    TBitmapImage& image = *result.Image;
    // New pixel memory is uninitialised at 8 bits and above, and the loop below writes only the
    // pixels. This gives the row padding defined contents.
    std::memset(image.Bits(), 0, image.SizeInBytes());
    if (h.BitCount <= 8) {
        auto& table = image.ColorTable();
        // Indices past the file's table show black rather than reading beyond it.
        std::fill(table.begin(), table.end(), TRGBQuad{});
        // The file's table may be shorter than the image's, which has the full 2^bits entries; the
        // rest stay black.
        std::copy_n(h.Table.begin(), std::min(h.Table.size(), table.size()), table.begin());
    }

    const TMaskChannel red(r), green(g), blue(b), alpha(h.Masks[3]);
    for (int32_t row = 0; row < h.Rows; ++row) {
        const size_t src = Start + static_cast<size_t>(row) * static_cast<size_t>(stride);
        uint8_t* dst = image.ScanLine(h.TopDown ? row : h.Rows - 1 - row);
        if (copy) {
            std::memcpy(dst, Dib.data() + src, rowBytes);
            continue;
        }
        const int step = format == pf32bit ? 4 : 3;
        for (int32_t x = 0; x < h.Width; ++x, dst += step) {
            const size_t at = src + static_cast<size_t>(x) * (h.BitCount / 8);
            const uint32_t px = h.BitCount == 16 ? GetU16(Dib, at) : GetU32(Dib, at);
            dst[0] = blue(px);
            dst[1] = green(px);
            dst[2] = red(px);
            if (step == 4) dst[3] = alpha(px);
        }
    }
    // A header with an alpha mask (V4 and later, or alpha bit fields) says the
    // fourth byte is alpha; a plain 32-bit bitmap's is not. Many writers declare
    // the mask and leave every alpha byte 0: such a bitmap is opaque.
    if (format == pf32bit && h.Masks[3] != 0 && AnyAlpha(image)) image.SetAlphaFormat(afDefined);
    // Capped at the data's end, for files that leave out the last row's padding.
    result.PixelEnd = Start + static_cast<size_t>(std::min(available, stride * h.Rows));
    return result;
}

// RLE8 and RLE4: runs, literal runs and escapes (end of line, end of bitmap,
// delta). Pixels the data never reaches keep index 0.
TDibImage DecodeRle(std::span<const uint8_t> Dib, size_t Start, const TDibHeader& h) {
    const bool four = h.Compression == BiRle4;
    size_t end = Dib.size();
    // The stated size limits the data only when it is set and fits; otherwise decoding may run to
    // the end of the input.
    if (h.SizeImage != 0 && h.SizeImage <= end - Start) end = Start + h.SizeImage;

    TDibImage result;
    result.Image = std::make_shared<TBitmapImage>(h.Width, h.Rows, four ? pf4bit : pf8bit);
    TBitmapImage& image = *result.Image;
    std::memset(image.Bits(), 0, image.SizeInBytes());
    auto& table = image.ColorTable();
    std::fill(table.begin(), table.end(), TRGBQuad{});
    std::copy_n(h.Table.begin(), std::min(h.Table.size(), table.size()), table.begin());

    int64_t x = 0;
    int64_t y = 0;  // rows counted in file order
    // Stores one index and moves right, with no bounds check of its own: checkRun must have
    // accepted the run first. At 4 bits, an even x takes the high nibble.
    auto put = [&](uint8_t index) {
        uint8_t* row = image.ScanLine(static_cast<int32_t>(h.TopDown ? y : h.Rows - 1 - y));
        if (!four) {
            row[x] = index;
        } else if (x % 2 == 0) {
            row[x / 2] = static_cast<uint8_t>((row[x / 2] & 0x0F) | (index << 4));
        } else {
            row[x / 2] = static_cast<uint8_t>((row[x / 2] & 0xF0) | (index & 0x0F));
        }
        ++x;
    };
    // Runs do not wrap to the next row, so one that crosses the right edge is an error. The row is
    // tested too, since line ends and deltas can move y to Rows or past it.
    auto checkRun = [&](int64_t count) {
        if (y >= h.Rows || x + count > h.Width) Fail("Bitmap RLE run overflows its row");
    };

    size_t p = Start;
    bool finished = false;
    // Codes come in pairs of bytes, so a single byte left over is not read. The test after the
    // loop decides whether the picture was finished by then.
    while (!finished && end - p >= 2) {
        const uint8_t count = Dib[p];
        const uint8_t value = Dib[p + 1];
        p += 2;
        if (count != 0) {
            checkRun(count);
            // RLE4 alternates the two nibbles, high one first: count 5 with value 0x12 writes 1,
            // 2, 1, 2, 1.
            for (int i = 0; i < count; ++i) put(four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
            continue;
        }
        switch (value) {
            case 0:  // end of line
                x = 0;
                ++y;
                break;
            case 1:  // end of bitmap
                finished = true;
                break;
            case 2: {  // delta
                if (end - p < 2) Fail("Bitmap RLE data is truncated");
                x += Dib[p];
                y += Dib[p + 1];
                p += 2;
                // Landing exactly on the right or lower edge is allowed, since an escape may still
                // follow. Writing a pixel from there fails in checkRun.
                if (x > h.Width || y > h.Rows) Fail("Bitmap RLE delta moves outside the bitmap");
                break;
            }
            default: {  // literal run, padded to a 16-bit boundary
                // Five literal pixels take 5 bytes in RLE8 and 3 in RLE4, followed by one byte of
                // padding in both cases.
                const size_t bytes = four ? (value + 1u) / 2 : value;
                if (end - p < bytes) Fail("Bitmap RLE data is truncated");
                checkRun(value);
                for (int i = 0; i < value; ++i)
                    put(four ? (i % 2 == 0 ? Dib[p + i / 2] >> 4 : Dib[p + i / 2] & 0x0F) : Dib[p + i]);
                // The padding byte may be absent at the very end of the data. The cap keeps p from
                // passing end, which would make end - p wrap around.
                p += std::min(end - p, bytes + bytes % 2);
                break;
            }
        }
    }
    // Data that stops after the last pixel without its end-of-bitmap escape is complete.
    const bool complete = y >= h.Rows || (y == h.Rows - 1 && x == h.Width);
    if (!finished && !complete) Fail("Bitmap RLE data ends before the end of the bitmap");
    result.PixelEnd = p;
    return result;
}

}  // namespace

// An offset of 0 means that the pixels directly follow the colour table. The checks on start and
// size come before the decoders, which subtract start from the data's length and allocate by the
// header's size.
TDibImage ReadDib(std::span<const uint8_t> Dib, size_t PixelOffset, TDibKind Kind) {
    const TDibHeader h = ParseHeader(Dib, PixelOffset, Kind);
    const size_t start = PixelOffset != 0 ? PixelOffset : h.TableEnd;
    if (start > Dib.size()) Fail("Bitmap pixel offset lies beyond the end of the file");
    TBitmapImage::CheckSize(h.Width, h.Rows);
    if (h.Compression == BiRle8 || h.Compression == BiRle4) return DecodeRle(Dib, start, h);
    return DecodeRows(Dib, start, h);
}

// The bitmap may begin anywhere in the stream. On success the position is left right after its
// pixels, although more may have been read, so that data behind the bitmap can be read next.
std::shared_ptr<TBitmapImage> ReadBmp(TStream& Stream) {
    const int64_t start = Stream.Position();
    const int64_t available = Stream.Size() - start;
    if (available < static_cast<int64_t>(FileHeaderSize + CoreHeaderSize)) Fail("Bitmap file is truncated");
    // No valid file is larger than the largest image stored as 32 bits, plus its headers.
    const int64_t limit = TPictureLimits::MaxPixels() * 4 + (int64_t{1} << 20);
    std::vector<uint8_t> data = NewByteBuffer(static_cast<size_t>(std::min(available, limit)));
    try {
        // A short read is reported as a damaged picture, so callers meet the same exception as for
        // other malformed files.
        Stream.ReadBuffer(data.data(), static_cast<int64_t>(data.size()));
    } catch (const EReadError&) {
        Fail("Bitmap file is truncated");
    }
    const std::span<const uint8_t> file(data);
    if (file[0] != 'B' || file[1] != 'M') Fail("Not a bitmap file (the signature is not \"BM\")");
    const uint32_t offBits = GetU32(file, 10);
    // 26 bytes is the shortest possible pair of headers. An offset of 0 passes as unknown; for
    // others the test keeps the subtraction below from wrapping. A common offset of 54 becomes 40.
    if (offBits != 0 && offBits < FileHeaderSize + CoreHeaderSize)
        Fail("Bitmap pixel offset lies inside its header");

    const size_t pixelOffset = offBits == 0 ? 0 : offBits - FileHeaderSize;
    TDibImage dib = ReadDib(file.subspan(FileHeaderSize), pixelOffset, TDibKind::Bitmap);
    Stream.SetPosition(start + static_cast<int64_t>(FileHeaderSize + dib.PixelEnd));
    return dib.Image;
}

namespace {

// BITMAPFILEHEADER, the 40-byte header, the masks of a 5-6-5 image and the
// colour table: everything before the rows. Refuses sizes a BMP file cannot hold.
std::vector<uint8_t> BmpHead(int32_t Width, int32_t Height, int Bits, bool Bitfields,
                             const std::vector<TRGBQuad>& Table) {
    // A colour count of 0 stands for a full table. An 8-bit image with 16 entries writes 16 here,
    // and its pixels start at 14 + 40 + 64 = 118.
    const uint32_t colorsUsed =
        Bits > 8 || Table.size() == (size_t{1} << Bits) ? 0 : static_cast<uint32_t>(Table.size());
    const uint64_t stride = static_cast<uint64_t>(DibStride(Width, Bits));
    const uint64_t imageSize = stride * static_cast<uint64_t>(Height);
    const uint32_t offBits =
        static_cast<uint32_t>(FileHeaderSize + InfoHeaderSize + (Bitfields ? 12 : 0) + 4 * Table.size());
    // The header's size and offset fields have 32 bits. The sum is made in 64 bits, so a file too
    // large for them is caught before the casts below cut it off.
    if (imageSize + offBits > UINT32_MAX) throw EInvalidGraphic("Bitmap is too large for a BMP file");

    std::vector<uint8_t> head;
    head.reserve(offBits);
    head.push_back('B');
    head.push_back('M');
    PutU32(head, static_cast<uint32_t>(offBits + imageSize));
    PutU32(head, 0);
    PutU32(head, offBits);
    PutU32(head, InfoHeaderSize);
    PutU32(head, static_cast<uint32_t>(Width));
    PutU32(head, static_cast<uint32_t>(Height));  // positive: rows bottom-up
    PutU16(head, 1);
    PutU16(head, static_cast<uint32_t>(Bits));
    // 5-6-5 has to be declared with masks, because a plain 16-bit bitmap is read as 5-5-5.
    PutU32(head, Bitfields ? BiBitfields : BiRgb);
    PutU32(head, static_cast<uint32_t>(imageSize));
    PutU32(head, 0);
    PutU32(head, 0);
    PutU32(head, colorsUsed);
    PutU32(head, 0);
    if (Bitfields) {
        // The same masks that DecodeRows recognises as pf16bit, so the pixels come back unchanged
        // when the file is read.
        PutU32(head, 0xF800);
        PutU32(head, 0x07E0);
        PutU32(head, 0x001F);
    }
    for (const TRGBQuad& q : Table) {
        head.push_back(q.rgbBlue);
        head.push_back(q.rgbGreen);
        head.push_back(q.rgbRed);
        head.push_back(0);
    }
    return head;
}

}  // namespace

// For writing the rows separately: they must follow bottom-up as B, G, R, each padded to a
// multiple of 4 bytes. The pixels start at byte 54.
std::vector<uint8_t> Bmp24Head(int32_t Width, int32_t Height) { return BmpHead(Width, Height, 24, false, {}); }

// Does not blend alpha: in its own depth a 32-bit image's fourth byte is written as stored, and
// the header has no alpha mask to give it a meaning. A caller that wants alpha over white must
// composite first.
void WriteBmp(TStream& Stream, const TBitmapImage& Image, TBmpDepth Depth) {
    // A 24-bit image counts as its own depth even when 24 bits are asked for, so its rows are
    // copied without conversion.
    const bool own = Depth == TBmpDepth::Own || Image.BitsPerPixel() == 24;
    const int bits = own ? Image.BitsPerPixel() : 24;
    const bool bitfields = own && Image.Format() == pf16bit;
    const int32_t width = Image.Width();
    const int32_t height = Image.Height();

    std::vector<TRGBQuad> table;
    if (bits <= 8) {
        const size_t full = size_t{1} << bits;
        table.assign(Image.ColorTable().begin(),
                     Image.ColorTable().begin() + std::min(full, Image.ColorTable().size()));
        // An empty table must not be written as such: its colour count of 0 would mean a full
        // table, and a reader would take pixels for colours. Black entries fill the space instead.
        if (table.empty()) table.resize(full);
    }
    // Built before anything is written, so an image too large for the format throws with the
    // stream untouched.
    const std::vector<uint8_t> head = BmpHead(width, height, bits, bitfields, table);
    const uint64_t stride = static_cast<uint64_t>(DibStride(width, bits));
    Stream.WriteBuffer(head.data(), static_cast<int64_t>(head.size()));

    // The image's row padding is not initialised; the file gets zeros there.
    const size_t rowBytes = (static_cast<size_t>(width) * bits + 7) / 8;
    // One buffer serves all rows. The plain copy overwrites only rowBytes of it, so the zeros
    // behind them last to the end.
    std::vector<uint8_t> row(static_cast<size_t>(stride), 0);
    // Another depth as 24 bits: 32-bit rows by the straight converter, others
    // through their colours, as a conversion of the whole image gives them.
    const TRowConverter convert = own ? nullptr : RowConverter(Image.BitsPerPixel(), 24);
    // Needed only when no direct converter exists; otherwise it stays empty and the loop does not
    // touch it.
    std::vector<uint32_t> colours(own || convert ? 0 : static_cast<size_t>(width));
    // Bottom row first, to match the positive height in the header. An image without rows ends up
    // as a header alone.
    for (int32_t y = height - 1; y >= 0; --y) {
        if (own) {
            std::memcpy(row.data(), Image.ScanLine(y), rowBytes);
        } else if (convert) {
            convert(Image.ScanLine(y), row.data(), width);
        } else {
            // GetRow resolves colour tables and 16-bit layouts, so this path works for each depth
            // that UnpackRow can read.
            Image.GetRow(y, 0, width, colours.data());
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t c = colours[static_cast<size_t>(x)];
                row[3 * static_cast<size_t>(x)] = static_cast<uint8_t>(c);
                row[3 * static_cast<size_t>(x) + 1] = static_cast<uint8_t>(c >> 8);
                row[3 * static_cast<size_t>(x) + 2] = static_cast<uint8_t>(c >> 16);
            }
        }
        Stream.WriteBuffer(row.data(), static_cast<int64_t>(row.size()));
    }
}

}  // namespace quenlix
