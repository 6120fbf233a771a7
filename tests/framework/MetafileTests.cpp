// Metafiles: which files are recognised and the size they report at 96 dpi.
#include <gtest/gtest.h>

#include "CodecFiles.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/Canvas.h"
#include "quenlix/framework/graphics/Metafile.h"

using namespace quenlix;

namespace {

// Builds WMF and EMF files in memory and checks which of them TMetafile accepts, the size it
// reports and that saving gives the same bytes back. The Put helpers append to one buffer, so the
// order of the calls is the file layout. A placeable file is a 22-byte prefix followed by the same
// header and records as a plain one. The sizes in the headers are passed by hand and must be kept
// in step with the records written after them.
void PutWmfHeader(TBytes& b, uint32_t SizeInWords) {
    PutU16(b, 1);       // in memory
    PutU16(b, 9);       // header words
    PutU16(b, 0x0300);  // version
    PutU32(b, SizeInWords);
    PutU16(b, 0);  // objects
    PutU32(b, 5);  // largest record
    PutU16(b, 0);
}

// The size of a record is counted in 16-bit words and includes itself: two words for the size and
// one for the function, so two parameters give 3 + 2 = 5.
void PutWmfRecord(TBytes& b, uint16_t Function, std::vector<uint16_t> Params) {
    PutU32(b, static_cast<uint32_t>(3 + Params.size()));
    PutU16(b, Function);
    for (uint16_t p : Params) PutU16(b, p);
}

// A placeable header: bounding box in units of which Inch make an inch.
TBytes PlaceableWmf(int16_t Left, int16_t Top, int16_t Right, int16_t Bottom, uint16_t Inch) {
    TBytes b;
    PutU32(b, 0x9AC6CDD7);
    PutU16(b, 0);
    // The cast keeps the bits of a negative coordinate: -100 is written as 0xFF9C.
    for (int16_t v : {Left, Top, Right, Bottom}) PutU16(b, static_cast<uint16_t>(v));
    PutU16(b, Inch);
    PutU32(b, 0);
    PutU16(b, 0);  // checksum (not checked)
    // Nine header words and the three-word end record; the prefix before them is not part of this
    // count.
    PutWmfHeader(b, 9 + 3);
    PutWmfRecord(b, 0x0000, {});  // end of file
    return b;
}

TBytes PlainWmf(bool WithExtent) {
    TBytes b;
    // The total is 22 words with the extent record and 17 without it, so a record added below
    // needs its words added here.
    PutWmfHeader(b, WithExtent ? 9 + 5 + 5 + 3 : 9 + 5 + 3);
    PutWmfRecord(b, 0x020B, {0, 0});  // window origin
    if (WithExtent) PutWmfRecord(b, 0x020C, {100, 200});  // window extent: height, then width
    PutWmfRecord(b, 0x0000, {});
    return b;
}

// The frame is in hundredths of a millimetre: 5080 x 2540 is 2 x 1 inches.
TBytes Emf() {
    TBytes b;
    PutU32(b, 1);   // EMR_HEADER
    PutU32(b, 88);  // header size
    for (uint32_t v : {0u, 0u, 191u, 95u}) PutU32(b, v);      // bounds in device pixels
    for (uint32_t v : {0u, 0u, 5080u, 2540u}) PutU32(b, v);   // frame
    PutU32(b, 0x464D4520);                                    // " EMF"
    PutU32(b, 0x10000);                                       // version
    PutU32(b, 88 + 20);                                       // bytes
    PutU32(b, 2);                                             // records
    PutU16(b, 1);                                             // handles
    PutU16(b, 0);
    // These seven values fill the header from byte 60 up to the 88 bytes it declares.
    for (uint32_t v : {0u, 0u, 0u, 1920u, 1080u, 508u, 286u}) PutU32(b, v);
    PutU32(b, 14);  // EMR_EOF
    PutU32(b, 20);
    for (int i = 0; i < 3; ++i) PutU32(b, 0);
    return b;
}

TEST(Metafile, KnowsTheSizeOfEachKind) {
    struct TCase {
        const char* Name;
        TBytes File;
        int32_t Width, Height;
        bool Enhanced;
    };
    // Sizes are the box divided by the units per inch, times 96. In the second case the width is
    // 476 + 100 = 576 units, one inch or 96 pixels, and the height 338 - 50 = 288 units, half an
    // inch or 48 pixels. The enhanced file's frame of 5080 is two inches, hence 192.
    const std::vector<TCase> cases = {
        {"placeable, 1440 units an inch", PlaceableWmf(0, 0, 1440, 720, 1440), 96, 48, false},
        {"placeable, box not at the origin", PlaceableWmf(-100, 50, 476, 338, 576), 96, 48, false},
        {"plain with a window extent", PlainWmf(true), 200, 100, false},
        {"plain without a window extent", PlainWmf(false), 0, 0, false},
        {"enhanced", Emf(), 192, 96, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMetafile metafile;
        TMemoryStream stream;
        LoadBytes(stream, c.File);
        metafile.LoadFromStream(stream);
        EXPECT_FALSE(metafile.Empty());
        EXPECT_EQ(metafile.Width(), c.Width);
        EXPECT_EQ(metafile.Height(), c.Height);
        EXPECT_EQ(metafile.Enhanced(), c.Enhanced);

        TMemoryStream saved;
        metafile.SaveToStream(saved);
        // Saving must return the loaded file byte for byte, with the placeable prefix where there
        // was one.
        EXPECT_EQ(saved.Bytes(), c.File);
    }
}

TEST(Metafile, RefusesOtherFiles) {
    TBytes noInch = PlaceableWmf(0, 0, 100, 100, 0);
    TBytes brokenInner = PlaceableWmf(0, 0, 100, 100, 1440);
    // Past the 22-byte prefix and the two bytes of the type field lies the low byte of the header
    // length, which turns from 9 into 7.
    brokenInner[22 + 2] = 7;  // header words
    TBytes shortEmf = Emf();
    shortEmf.resize(60);
    TBytes badEmfSize = Emf();
    // Offset 4 holds the header size; 4000 is far more than the 108 bytes of the whole file.
    SetU32(badEmfSize, 4, 4000);

    const std::vector<std::pair<const char*, TBytes>> cases = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!', '!', '!', '!', '!'}},
        {"bitmap", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"placeable without units per inch", noInch},
        {"placeable with a damaged header", brokenInner},
        {"enhanced header cut", shortEmf},
        {"enhanced header larger than the file", badEmfSize},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        TMetafile metafile;
        TMemoryStream stream;
        LoadBytes(stream, file);
        EXPECT_THROW(metafile.LoadFromStream(stream), EInvalidGraphic);
        EXPECT_TRUE(metafile.Empty());
    }
}

TEST(Metafile, DrawsNothing) {
    TMetafile metafile;
    TMemoryStream stream;
    LoadBytes(stream, Emf());
    metafile.LoadFromStream(stream);
    TBitmapImage target(4, 4, pf24bit);
    target.Fill(0x123456);
    TImageCanvas canvas(&target);
    canvas.StretchDraw(Rect(0, 0, 4, 4), &metafile);
    // All 16 pixels keep the fill colour: drawing a loaded metafile is accepted but leaves the
    // target as it was.
    EXPECT_EQ(PixelsOf(target), std::vector<uint32_t>(16, 0x123456));
}

}  // namespace
