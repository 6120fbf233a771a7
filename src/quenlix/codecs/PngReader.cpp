#include "quenlix/codecs/PngReader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/framework/graphics/PictureLimits.h"
#include "quenlix/metadata/ExifOrientation.h"
#include "quenlix/metadata/XmpPacket.h"

namespace quenlix {

TPngReader::TPngReader(TStream& Stream) : FStream(Stream) {
    FPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, &FTrap, TPngErrorTrap::Error, TPngErrorTrap::Warning);
    if (FPng) FInfo = png_create_info_struct(FPng);
    if (!FPng || !FInfo) {
        png_destroy_read_struct(FPng ? &FPng : nullptr, nullptr, nullptr);
        throw EOutOfMemory("Out of memory for a PNG decoder");
    }
    png_set_read_fn(FPng, this, ReadData);
    // libpng refuses larger images itself, before their rows are allocated.
    png_set_user_limits(FPng, TPictureLimits::MaxSide(), TPictureLimits::MaxSide());
}

TPngReader::~TPngReader() { png_destroy_read_struct(&FPng, &FInfo, nullptr); }

void TPngReader::ReadData(png_structp Png, png_bytep Data, size_t Length) {
    auto* reader = static_cast<TPngReader*>(png_get_io_ptr(Png));
    int64_t got = 0;
    TPngErrorTrap::CallStream(Png, [&] {
        while (got < static_cast<int64_t>(Length)) {
            const auto ask = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(Length) - got,
                                                                     std::numeric_limits<int32_t>::max()));
            const int32_t n = reader->FStream.Read(Data + got, ask);
            if (n <= 0) break;
            got += n;
        }
    });
    if (got < static_cast<int64_t>(Length)) png_error(Png, "the file is cut short");
}

void TPngReader::KeepMetadata() { FKeepMetadata = true; }

void TPngReader::SetProgress(std::function<void(double)> Report) { FProgress = std::move(Report); }

// After each row libpng read: Row is the number of rows of the pass read so far
// (with libpng's interlace handling, every pass counts the image's rows).
void TPngReader::RowRead(png_structp Png, png_uint_32 Row, int Pass) {
    auto* reader = static_cast<TPngReader*>(png_get_io_ptr(Png));
    // Adam7's passes hold 1, 1, 2, 4, 8, 16 and 32 64ths of the pixels.
    static constexpr double Before[] = {0, 1, 2, 4, 8, 16, 32, 64};
    const double inPass = reader->FHeight > 0 ? std::min(1.0, static_cast<double>(Row) / reader->FHeight) : 1.0;
    double done = inPass;
    if (png_get_interlace_type(Png, reader->FInfo) == PNG_INTERLACE_ADAM7) {
        const int pass = std::clamp(Pass, 0, 7);
        done = pass == 7 ? 1.0 : (Before[pass] + (Before[pass + 1] - Before[pass]) * inPass) / 64;
    }
    TPngErrorTrap::CallStream(Png, [&] { reader->FProgress(done); });
}

void TPngReader::ReadHeader() {
    png_uint_32 width = 0, height = 0;
    bool alpha = false, color = true;
    // Every chunk but the image's own (IHDR, PLTE, tRNS, IDAT, IEND) is skipped
    // unread: libpng would otherwise inflate each text chunk, however many.
    // The EXIF chunk and the iTXt chunks (where XMP lives) are kept for a save;
    // the profile is read only when kept. No transform set here depends on
    // what libpng learns from a skipped chunk.
    // The EXIF chunk is kept as an unknown chunk: libpng's own eXIf handler
    // allocates whatever length the chunk declares (512 MB from a 432-byte
    // file), while unknown chunks are held to the chunk memory limit below.
    static constexpr png_byte ExifChunk[] = "eXIf";
    static constexpr png_byte TextChunk[] = "iTXt";
    static constexpr png_byte ProfileChunk[] = "iCCP";
    FTrap.Call(FPng, [&] {
        png_set_keep_unknown_chunks(FPng, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        png_set_keep_unknown_chunks(FPng, PNG_HANDLE_CHUNK_ALWAYS, ExifChunk, 1);
        png_set_keep_unknown_chunks(FPng, PNG_HANDLE_CHUNK_AS_DEFAULT, TextChunk, 1);
        if (FKeepMetadata) png_set_keep_unknown_chunks(FPng, PNG_HANDLE_CHUNK_AS_DEFAULT, ProfileChunk, 1);
        // A kept chunk inflates to at most this, and at most MaxTextChunks
        // iTXt chunks and the EXIF chunk are read (libpng counts them against
        // its cache, which stops one short of the number given).
        png_set_chunk_malloc_max(FPng, MaxChunkBytes);
        png_set_chunk_cache_max(FPng, MaxTextChunks + 2);
        png_read_info(FPng, FInfo);
        width = png_get_image_width(FPng, FInfo);
        height = png_get_image_height(FPng, FInfo);
        const int colorType = png_get_color_type(FPng, FInfo);
        const int depth = png_get_bit_depth(FPng, FInfo);
        if (depth == 16) png_set_scale_16(FPng);
        if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(FPng);
        if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(FPng);
        alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
        if (png_get_valid(FPng, FInfo, PNG_INFO_tRNS)) {
            png_set_tRNS_to_alpha(FPng);
            alpha = true;
        }
        color = (colorType & PNG_COLOR_MASK_COLOR) != 0;
        if (!color) png_set_gray_to_rgb(FPng);
        png_set_bgr(FPng);
        if (!alpha) png_set_filler(FPng, 0, PNG_FILLER_AFTER);
        png_set_interlace_handling(FPng);
        if (FProgress) png_set_read_status_fn(FPng, RowRead);
        png_read_update_info(FPng, FInfo);
    });
    TBitmapImage::CheckSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
    FWidth = static_cast<int32_t>(width);
    FHeight = static_cast<int32_t>(height);
    FHasAlpha = alpha;
    FColorInput = color ? TColorInput::Rgb : TColorInput::Gray;
    if (png_get_rowbytes(FPng, FInfo) != static_cast<size_t>(FWidth) * 4)
        throw EInvalidGraphic("Invalid PNG file: unexpected row layout");
}

void TPngReader::ReadImage(uint8_t* const* Rows) {
    FTrap.Call(FPng, [&] {
        png_read_image(FPng, const_cast<png_bytepp>(Rows));
        png_read_end(FPng, FInfo);
    });
}

TPhotoMetadata TPngReader::Metadata() const {
    TPhotoMetadata metadata;
    // The first eXIf chunk, as libpng's own handler would take it (at least
    // the two bytes of a byte-order mark).
    png_unknown_chunkp chunks = nullptr;
    const int chunkCount = png_get_unknown_chunks(FPng, FInfo, &chunks);
    for (int i = 0; i < chunkCount; ++i) {
        const png_unknown_chunk& chunk = chunks[i];
        if (std::memcmp(chunk.name, "eXIf", 4) != 0 || chunk.data == nullptr || chunk.size < 2) continue;
        metadata.Exif.assign(chunk.data, chunk.data + chunk.size);
        if (FKeepMetadata) metadata.Orientation = TExifOrientation::ReadTiff(chunk.data, chunk.size);
        break;
    }
    png_textp texts = nullptr;
    const int count = png_get_text(FPng, FInfo, &texts, nullptr);
    for (int i = 0; i < count && metadata.Xmp.empty(); ++i) {
        const png_text& text = texts[i];
        if (text.compression >= PNG_ITXT_COMPRESSION_NONE && text.key != nullptr && text.text != nullptr &&
            std::string_view(text.key) == TXmpPacket::PngKeyword)
            metadata.Xmp.assign(text.text, text.text + text.itxt_length);
    }
    if (!FKeepMetadata) return metadata;
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    if (png_get_iCCP(FPng, FInfo, &name, &compression, &profile, &length) != 0 && profile != nullptr)
        metadata.ICCProfile.assign(profile, profile + length);
    return metadata;
}

}  // namespace quenlix
