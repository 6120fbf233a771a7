/*
 * Drives giflib over a TStream to turn a GIF's first image into a 32-bit bitmap the size of the
 * logical screen. The constructor opens the decoder, which pulls its bytes through ReadData;
 * ReadFirstImage then walks the records up to the first image descriptor, checks the sizes, and
 * places the decoded rows. Failures meet in Fail, where an exception caught in ReadData takes
 * precedence over giflib's own error code. Afterwards the handle stands past that image, ready for
 * a reader of later records.
 */
#include "quenlix/codecs/GifReader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/codecs/GifScreenRule.h"

namespace quenlix {

TGifReader::TGifReader(TStream& Stream) : FStream(Stream) {
    int error = 0;
    // ReadData already runs inside this call, before FGif is set, so it finds the reader through
    // UserData; a failure here has only the local error code to report.
    FGif = DGifOpen(this, ReadData, &error);
    if (!FGif) Fail("reading the header", error);
}

TGifReader::~TGifReader() {
    int error = 0;
    DGifCloseFile(FGif, &error);
}

int TGifReader::ReadData(GifFileType* Gif, GifByteType* Data, int Length) {
    auto* reader = static_cast<TGifReader*>(Gif->UserData);
    try {
        int got = 0;
        // A stream may return fewer bytes than asked, so reading goes on until Length is met or
        // the stream ends; giflib sees the end as a short count.
        while (got < Length) {
            const int32_t n = reader->FStream.Read(Data + got, Length - got);
            if (n <= 0) break;
            got += n;
        }
        return got;
    } catch (...) {
        // No C++ exception may unwind through giflib's C frames, so it is parked here, and the 0
        // returned makes giflib fail and lead back to Fail.
        reader->FPending = std::current_exception();
        return 0;
    }
}

void TGifReader::Fail(const char* What, int Error) {
    if (FPending) std::rethrow_exception(FPending);
    const char* text = GifErrorString(Error);
    throw EInvalidGraphic(std::string("Invalid GIF file: ") + (text ? text : "unknown error") + " (" + What + ")");
}

void TGifReader::Check(int Result, const char* What) {
    if (Result == GIF_ERROR) Fail(What, FGif->Error);
}

std::shared_ptr<TBitmapImage> TGifReader::ReadFirstImage() {
    int transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        Check(DGifGetRecordType(FGif, &type), "reading a record");
        if (type == TERMINATE_RECORD_TYPE) throw EInvalidGraphic("Invalid GIF file: it holds no image");
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            Check(DGifGetExtension(FGif, &code, &block), "reading an extension");
            // Graphic control: flags, delay (2 bytes), transparent index.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
                transparent = (block[1] & 1) != 0 ? block[4] : -1;
            while (block) Check(DGifGetExtensionNext(FGif, &block), "reading an extension");
            // A later graphic control extension replaces an earlier one, and one without the
            // transparency flag resets the index to -1.
            continue;
        }
        if (type == IMAGE_DESC_RECORD_TYPE) break;
    }
    Check(DGifGetImageDesc(FGif), "reading the image descriptor");
    const GifImageDesc& desc = FGif->Image;
    // The image's own colour table wins over the screen's shared one.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : FGif->SColorMap;
    if (!map) throw EInvalidGraphic("Invalid GIF file: no colour table");

    // The screen, or the image alone when the screen is left empty.
    int32_t width = FGif->SWidth, height = FGif->SHeight;
    if (width <= 0 || height <= 0) {
        width = desc.Width;
        height = desc.Height;
    }
    TBitmapImage::CheckSize(width, height);
    if (desc.Width <= 0 || desc.Height <= 0) throw EInvalidGraphic("Invalid GIF file: the image is empty");
    // Rows outside the screen are decoded too: their number is bounded like a bitmap's.
    TBitmapImage::CheckSize(desc.Width, desc.Height);
    // The picture is this one image on the screen.
    TGifScreenRule::Check(width, height, int64_t{desc.Width} * desc.Height);
    auto image = std::make_shared<TBitmapImage>(width, height, pfDevice);
    // Zeroed pixels are what uncovered screen and transparent pixels keep, since putRow skips
    // both.
    std::memset(image->Bits(), 0, image->SizeInBytes());
    // On a 10 x 10 screen, a 10 x 9 image at 0, 0 ends at row 9, short of 10, so the bitmap gets
    // alpha even without a transparent index.
    const bool covers = desc.Left <= 0 && desc.Top <= 0 && desc.Left + desc.Width >= width &&
                        desc.Top + desc.Height >= height;
    const bool alpha = transparent >= 0 || !covers;

    std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
    // Clips one decoded row to the screen; the caller has to decode rows it drops as well, because
    // giflib hands them out strictly in sequence.
    auto putRow = [&](int32_t y) {
        const int32_t row = desc.Top + y;
        if (row < 0 || row >= height) return;
        uint8_t* out = image->ScanLine(row);
        for (int32_t x = 0; x < desc.Width; ++x) {
            const int32_t col = desc.Left + x;
            if (col < 0 || col >= width) continue;
            const int index = line[static_cast<size_t>(x)];
            uint8_t* p = out + static_cast<size_t>(col) * 4;
            if (index == transparent) continue;  // stays 0, 0, 0, 0
            // An index past the colour table leaves the colour bytes zero, giving black rather
            // than a read beyond the table.
            if (index < map->ColorCount) {
                const GifColorType& c = map->Colors[index];
                p[0] = c.Blue;
                p[1] = c.Green;
                p[2] = c.Red;
            }
            p[3] = alpha ? 255 : 0;
        }
    };
    if (desc.Interlace) {
        // Interlaced rows arrive in four passes: for a height of 10 they are 0, 8, then 4, then 2,
        // 6, then 1, 3, 5, 7, 9.
        static constexpr int32_t Start[4] = {0, 4, 2, 1}, Step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int32_t y = Start[pass]; y < desc.Height; y += Step[pass]) {
                Check(DGifGetLine(FGif, line.data(), desc.Width), "reading the pixels");
                putRow(y);
            }
    } else {
        for (int32_t y = 0; y < desc.Height; ++y) {
            Check(DGifGetLine(FGif, line.data(), desc.Width), "reading the pixels");
            putRow(y);
        }
    }
    if (alpha) image->SetAlphaFormat(afDefined);
    return image;
}

}  // namespace quenlix
