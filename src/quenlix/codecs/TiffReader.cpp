/*
 * Decodes the first page of a TIFF into rows of blue, green, red and alpha bytes by one of three
 * routes: CMYK lines through a colour transform, simple gray, RGB or palette lines, and libtiff's
 * own RGBA conversion for the rest. Layout gathers the tags from which the route is chosen.
 * ColorInput relies on the same CMYK test as ReadFirstPage; if the two drifted apart, a profile
 * would be applied to the wrong kind of samples. The calls work on the directory that is current
 * in FFile, which nothing here changes.
 */
#include "quenlix/codecs/TiffReader.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/codecs/TiffBlockLimit.h"
#include "quenlix/codecs/TiffLibrary.h"
#include "quenlix/color/SrgbTransform.h"

namespace quenlix {

namespace {

// 16-bit samples to 8 bits, rounded to nearest (v * 255 / 65535).
inline uint8_t Narrow16(uint16_t v) { return static_cast<uint8_t>((uint32_t{v} * 255 + 32767) / 65535); }

// Associated (premultiplied) colour back to straight colour.
inline uint8_t Unpremultiply(uint8_t c, uint8_t a) {
    // Covers the division below as well: a fully transparent pixel has no colour to recover and
    // becomes black.
    if (a == 0) return 0;
    // Adding a / 2 rounds to nearest: c 50 with a 100 gives (12750 + 50) / 100 = 128. A colour
    // above its alpha would not fit the byte, as c 200 with a 100 gives 510, hence the cap at 255.
    const uint32_t v = (uint32_t{c} * 255 + a / 2) / a;
    return static_cast<uint8_t>(v > 255 ? 255 : v);
}

}  // namespace

TTiffReader::TTiffReader(std::vector<uint8_t> Bytes) : FFile(std::move(Bytes), TTiffMemoryFile::TMode::Read) {}

// The text is the last error FFile kept; where a check here fails without libtiff having reported
// one, it reads "unknown error".
void TTiffReader::Fail() { throw EInvalidGraphic("Invalid TIFF file: " + FFile.Error()); }

bool TTiffReader::ReadsByLines(const TLayout& L) const {
    // A scanline holds a row of whole pixels only when the file is in strips and its samples are
    // interleaved, which is what the indexing in ReadLines counts on.
    if (LibTiff().TIFFIsTiled(FFile.Tiff()) || L.Planar != PLANARCONFIG_CONTIG) return false;
    if (L.Bits != 8 && L.Bits != 16) return false;
    switch (L.Photometric) {
        // The alpha sample is read only where the pixel has room for it; a file
        // that declares one more sample than it stores goes to libtiff's reader.
        case PHOTOMETRIC_RGB: return L.Samples == (L.Alpha ? 4 : 3);
        case PHOTOMETRIC_MINISBLACK:
        case PHOTOMETRIC_MINISWHITE: return L.Samples == (L.Alpha ? 2 : 1);
        case PHOTOMETRIC_PALETTE: return L.Samples == 1;
        default: return false;
    }
}

TTiffReader::TLayout TTiffReader::Layout() const {
    TIFF* tiff = FFile.Tiff();
    TLayout layout;
    LibTiff().TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &layout.Bits);
    LibTiff().TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.Samples);
    LibTiff().TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &layout.Planar);
    if (!LibTiff().TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &layout.Photometric)) layout.Photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    // With two or more extra samples Alpha stays false, so an RGB page of 5 samples fails the
    // count of 3 in ReadsByLines and goes to ReadRGBA.
    if (LibTiff().TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount == 1) {
        layout.Alpha = true;  // an unspecified extra sample is taken as straight alpha
        layout.Associated = extra[0] == EXTRASAMPLE_ASSOCALPHA;
    }
    return layout;
}

bool TTiffReader::ReadsCmykLines(const TLayout& L) const {
    uint16_t inks = INKSET_CMYK;
    LibTiff().TIFFGetFieldDefaulted(FFile.Tiff(), TIFFTAG_INKSET, &inks);
    return L.Photometric == PHOTOMETRIC_SEPARATED && inks == INKSET_CMYK && L.Bits == 8 && L.Samples == 4 &&
           !L.Alpha && L.Planar == PLANARCONFIG_CONTIG && !LibTiff().TIFFIsTiled(FFile.Tiff());
}

std::shared_ptr<TBitmapImage> TTiffReader::ReadFirstPage(const TSrgbTransform* Cmyk) {
    TIFF* tiff = FFile.Tiff();
    uint32_t width = 0, height = 0;
    if (!LibTiff().TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !LibTiff().TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height)) Fail();
    // The tags are unsigned: a width of 3000000000 would turn negative as int32_t, so it is passed
    // as 2147483647 for CheckSize to judge.
    const auto side = [](uint32_t v) { return static_cast<int32_t>(std::min<uint32_t>(v, INT32_MAX)); };
    TBitmapImage::CheckSize(side(width), side(height));
    if (width == 0 || height == 0) throw EInvalidGraphic("Invalid TIFF file: the page is empty");
    CheckTiffBlocks(tiff, width, height);

    const TLayout layout = Layout();
    auto image = std::make_shared<TBitmapImage>(static_cast<int32_t>(width), static_cast<int32_t>(height), pfDevice);
    bool alpha = layout.Alpha;
    // Without a transform a CMYK page also fails ReadsByLines, whose switch has no case for it,
    // and so reaches ReadRGBA. That route alone may change alpha, since libtiff decides there
    // whether the result carries it.
    if (Cmyk != nullptr && ReadsCmykLines(layout)) ReadCmykLines(*Cmyk, *image);
    else if (ReadsByLines(layout)) ReadLines(layout, *image);
    else ReadRGBA(*image, alpha);
    if (alpha) image->SetAlphaFormat(afDefined);
    return image;
}

TPhotoMetadata TTiffReader::Metadata() const {
    TPhotoMetadata metadata;
    TIFF* tiff = FFile.Tiff();
    uint16_t orientation = 0;
    if (LibTiff().TIFFGetField(tiff, TIFFTAG_ORIENTATION, &orientation)) metadata.Orientation = orientation;
    uint32_t size = 0;
    const uint8_t* profile = nullptr;
    // The pointer leads into memory libtiff owns, so the bytes are copied and the metadata can
    // outlive the file.
    if (LibTiff().TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &size, &profile) && profile != nullptr)
        metadata.ICCProfile.assign(profile, profile + size);
    const uint8_t* xmp = nullptr;
    if (LibTiff().TIFFGetField(tiff, TIFFTAG_XMLPACKET, &size, &xmp) && xmp != nullptr) metadata.Xmp.assign(xmp, xmp + size);
    return metadata;
}

TColorInput TTiffReader::ColorInput() const {
    const TLayout layout = Layout();
    // A CMYK page that fails this test, such as a tiled one, is reported as Rgb because ReadRGBA
    // delivers it as RGB pixels.
    if (ReadsCmykLines(layout)) return TColorInput::Cmyk;
    const bool gray = layout.Photometric == PHOTOMETRIC_MINISBLACK || layout.Photometric == PHOTOMETRIC_MINISWHITE;
    return gray ? TColorInput::Gray : TColorInput::Rgb;
}

void TTiffReader::ReadCmykLines(const TSrgbTransform& Transform, TBitmapImage& Image) {
    TIFF* tiff = FFile.Tiff();
    const tmsize_t lineSize = LibTiff().TIFFScanlineSize(tiff);
    // Each pixel takes four ink bytes, so a width of 100 needs at least 400; a shorter line would
    // be read past its end.
    if (lineSize <= 0 || static_cast<size_t>(lineSize) < static_cast<size_t>(Image.Width()) * 4) Fail();
    std::vector<uint8_t> line(static_cast<size_t>(lineSize));
    for (int32_t y = 0; y < Image.Height(); ++y) {
        if (LibTiff().TIFFReadScanline(tiff, line.data(), static_cast<uint32_t>(y), 0) < 0) Fail();
        uint8_t* row = Image.ScanLine(y);
        Transform.Row(line.data(), row, Image.Width());
        // This route takes only pages without alpha, and the image format wants 0 in the fourth
        // byte then.
        for (int32_t x = 0; x < Image.Width(); ++x) row[4 * x + 3] = 0;
    }
}

void TTiffReader::ReadLines(const TLayout& L, TBitmapImage& Image) {
    TIFF* tiff = FFile.Tiff();
    const tmsize_t lineSize = LibTiff().TIFFScanlineSize(tiff);
    // Bits is 8 or 16 here, so the division is exact: 100 pixels of 16-bit RGB with alpha need 100
    // * 4 * 2 = 800 bytes.
    const size_t needed = static_cast<size_t>(Image.Width()) * L.Samples * (L.Bits / 8);
    if (lineSize <= 0 || static_cast<size_t>(lineSize) < needed) Fail();
    std::vector<uint8_t> line(static_cast<size_t>(lineSize));

    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (L.Photometric == PHOTOMETRIC_PALETTE && !LibTiff().TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue)) Fail();
    const size_t paletteSize = size_t{1} << L.Bits;
    const bool inverted = L.Photometric == PHOTOMETRIC_MINISWHITE;

    for (int32_t y = 0; y < Image.Height(); ++y) {
        if (LibTiff().TIFFReadScanline(tiff, line.data(), static_cast<uint32_t>(y), 0) < 0) Fail();
        auto sample = [&](int32_t x, int s) -> uint32_t {
            const size_t at = static_cast<size_t>(x) * L.Samples + static_cast<size_t>(s);
            if (L.Bits == 8) return line[at];
            uint16_t v;
            // libtiff has already put 16-bit samples in the machine's byte order; memcpy reads
            // them without needing an aligned or typed pointer.
            std::memcpy(&v, line.data() + 2 * at, 2);
            return v;
        };
        auto eight = [&](uint32_t v) -> uint8_t {
            return L.Bits == 8 ? static_cast<uint8_t>(v) : Narrow16(static_cast<uint16_t>(v));
        };
        uint8_t* p = Image.ScanLine(y);
        for (int32_t x = 0; x < Image.Width(); ++x, p += 4) {
            uint8_t r, g, b, a = 0;
            if (L.Photometric == PHOTOMETRIC_PALETTE) {
                const uint32_t i = sample(x, 0);
                if (i < paletteSize) {
                    // Colour map entries are 16 bits.
                    r = Narrow16(red[i]);
                    g = Narrow16(green[i]);
                    b = Narrow16(blue[i]);
                } else {
                    r = g = b = 0;
                }
            } else if (L.Photometric == PHOTOMETRIC_RGB) {
                r = eight(sample(x, 0));
                g = eight(sample(x, 1));
                b = eight(sample(x, 2));
                if (L.Alpha) a = eight(sample(x, 3));
            } else {
                uint8_t v = eight(sample(x, 0));
                if (inverted) v = static_cast<uint8_t>(255 - v);
                r = g = b = v;
                if (L.Alpha) a = eight(sample(x, 1));
            }
            if (L.Associated) {
                r = Unpremultiply(r, a);
                g = Unpremultiply(g, a);
                b = Unpremultiply(b, a);
            }
            p[0] = b;
            p[1] = g;
            p[2] = r;
            p[3] = a;
        }
    }
}

void TTiffReader::ReadRGBA(TBitmapImage& Image, bool& Alpha) {
    TIFF* tiff = FFile.Tiff();
    char message[1024] = {};
    if (!LibTiff().TIFFRGBAImageOK(tiff, message)) throw EInvalidGraphic(std::string("Unsupported TIFF file: ") + message);
    TIFFRGBAImage reader;
    // Stop on the first error: otherwise libtiff reports a damaged strip or
    // tile and goes on, leaving its rows as whatever the last good one held.
    if (!LibTiff().TIFFRGBAImageBegin(&reader, tiff, 1, message))
        throw EInvalidGraphic(std::string("Unsupported TIFF file: ") + message);
    // The stored order: what the orientation asks for is done, when asked,
    // for every kind of page alike.
    reader.req_orientation = reader.orientation;
    // The raster's words are R, G, B, A in memory: straight into the image's rows.
    const int ok = LibTiff().TIFFRGBAImageGet(&reader, reinterpret_cast<uint32_t*>(Image.Bits()),
                                    static_cast<uint32_t>(Image.Width()), static_cast<uint32_t>(Image.Height()));
    // libtiff hands back premultiplied colour for either kind of alpha.
    const bool premultiplied = reader.alpha != 0;
    // Released before the check, since Fail throws and the reader would otherwise keep its memory.
    LibTiff().TIFFRGBAImageEnd(&reader);
    if (!ok) Fail();
    Alpha = premultiplied;
    for (int32_t y = 0; y < Image.Height(); ++y) {
        uint8_t* p = Image.ScanLine(y);
        for (int32_t x = 0; x < Image.Width(); ++x, p += 4) {
            // Red is saved before blue overwrites it; the swap turns R, G, B, A into the B, G, R,
            // A of the image.
            const uint8_t r = p[0], a = p[3];
            p[0] = p[2];
            p[2] = r;
            if (!premultiplied) {
                // Without alpha libtiff fills in 255 here, while the image format has 0 in that
                // place.
                p[3] = 0;
            } else {
                for (int i = 0; i < 3; ++i) p[i] = Unpremultiply(p[i], a);
            }
        }
    }
}

}  // namespace quenlix
