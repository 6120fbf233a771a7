/*
 * Encodes one picture in a fixed order: the constructor sets libpng up, SetMetadata keeps two
 * pointers, and Write emits the header chunks, the image data and the end chunk. libpng's output
 * comes back through WriteData, which gathers it in FBuffer, and Send moves that to the stream.
 * The libpng calls in Write run inside FTrap.Call, and the stream calls of the callbacks inside
 * CallStream. The destructor only frees libpng's structures, so a picture whose Write was cut
 * short leaves its buffered bytes unsent.
 */
#include "quenlix/codecs/PngWriter.h"

#include <algorithm>
#include <iterator>

#include "quenlix/codecs/PngImageData.h"
#include "quenlix/metadata/XmpPacket.h"

namespace quenlix {

namespace {
// The array of 5 takes four letters and the closing zero, so a name of another length does not
// compile.
png_const_bytep ChunkName(const char (&Name)[5]) { return reinterpret_cast<png_const_bytep>(Name); }
}  // namespace

TPngWriter::TPngWriter(TStream& Stream, int32_t Width, int32_t Height, TPngChannels Channels)
    : FStream(Stream), FWidth(Width), FHeight(Height), FChannels(Channels) {
    FTrap.Prefix = "Cannot write PNG file: ";
    FPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, &FTrap, TPngErrorTrap::Error, TPngErrorTrap::Warning);
    if (FPng) FInfo = png_create_info_struct(FPng);
    if (!FPng || !FInfo) {
        // A constructor that throws gets no destructor call, so a write structure made before the
        // info structure failed is released here.
        png_destroy_write_struct(FPng ? &FPng : nullptr, nullptr);
        throw EOutOfMemory("Out of memory for a PNG encoder");
    }
    // libpng keeps this pointer for the callbacks, so the object must stay at its address.
    png_set_write_fn(FPng, this, WriteData, Flush);
    FBuffer.reserve(BufferBytes);
}

TPngWriter::~TPngWriter() { png_destroy_write_struct(&FPng, &FInfo); }

void TPngWriter::WriteData(png_structp Png, png_bytep Data, size_t Length) {
    auto* writer = static_cast<TPngWriter*>(png_get_io_ptr(Png));
    TPngErrorTrap::CallStream(Png, [&] {
        std::vector<uint8_t>& buffer = writer->FBuffer;
        // What is held goes out first, which keeps the bytes in order even when the new piece
        // bypasses the buffer. With 65000 bytes held, a piece of 1000 would make 66000, over
        // 65536: the 65000 are sent and the piece starts the next batch.
        if (buffer.size() + Length > BufferBytes) writer->Send();
        // A piece as large as the buffer (an image data chunk) goes as it is.
        if (Length >= BufferBytes) writer->FStream.WriteBuffer(Data, static_cast<int64_t>(Length));
        else buffer.insert(buffer.end(), Data, Data + Length);
    });
}

void TPngWriter::Flush(png_structp Png) {
    auto* writer = static_cast<TPngWriter*>(png_get_io_ptr(Png));
    TPngErrorTrap::CallStream(Png, [&] { writer->Send(); });
}

void TPngWriter::Send() {
    if (FBuffer.empty()) return;
    FStream.WriteBuffer(FBuffer.data(), static_cast<int64_t>(FBuffer.size()));
    FBuffer.clear();
}

void TPngWriter::SetMetadata(const std::vector<uint8_t>* Exif, const std::vector<uint8_t>* Xmp) {
    FExif = Exif;
    FXmp = Xmp;
}

void TPngWriter::Write(uint8_t* const* Rows) {
    // libpng takes the text without const and keeps the pointers until the info is written.
    std::vector<char> xmp;
    if (FXmp != nullptr && !FXmp->empty()) {
        xmp.assign(FXmp->begin(), FXmp->end());
        xmp.push_back('\0');
    }
    char keyword[sizeof TXmpPacket::PngKeyword];
    std::copy(std::begin(TXmpPacket::PngKeyword), std::end(TXmpPacket::PngKeyword), keyword);
    png_text text{};
    text.compression = PNG_ITXT_COMPRESSION_NONE;
    text.key = keyword;
    text.text = xmp.data();
    // The length leaves out the zero added above: a packet of 5 bytes gives a vector of 6 and a
    // length of 5.
    text.itxt_length = xmp.empty() ? 0 : xmp.size() - 1;
    char empty[1] = {'\0'};
    text.lang = empty;
    text.lang_key = empty;
    const TPngImageData data(Rows, FWidth, FHeight, FChannels);
    FTrap.Call(FPng, [&] {
        const bool alpha = FChannels == TPngChannels::RGBA;
        png_set_IHDR(FPng, FInfo, static_cast<png_uint_32>(FWidth), static_cast<png_uint_32>(FHeight), 8,
                     alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (FExif != nullptr && !FExif->empty())
            png_set_eXIf_1(FPng, FInfo, static_cast<png_uint_32>(FExif->size()), const_cast<png_bytep>(FExif->data()));
        if (!xmp.empty()) png_set_text(FPng, FInfo, &text, 1);
        png_write_info(FPng, FInfo);
    });
    // One IDAT chunk per strip, as each batch of strips is done.
    data.Write([&](const std::vector<uint8_t>& Piece) {
        FTrap.Call(FPng, [&] { png_write_chunk(FPng, ChunkName("IDAT"), Piece.data(), Piece.size()); });
    });
    // libpng's png_write_end refuses image data it did not compress itself;
    // after the image there is nothing but the end chunk to write.
    FTrap.Call(FPng, [&] { png_write_chunk(FPng, ChunkName("IEND"), nullptr, 0); });
    // Up to 64 KB can still be in the buffer here, and without this call the stream would lack the
    // end of the file.
    Send();
}

}  // namespace quenlix
