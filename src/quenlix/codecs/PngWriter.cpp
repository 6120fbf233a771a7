#include "quenlix/codecs/PngWriter.h"

namespace quenlix {

TPngWriter::TPngWriter(TStream& Stream, int32_t Width, int32_t Height, TPngChannels Channels)
    : FStream(Stream), FWidth(Width), FHeight(Height), FChannels(Channels) {
    FTrap.Prefix = "Cannot write PNG file: ";
    FPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, &FTrap, TPngErrorTrap::Error, TPngErrorTrap::Warning);
    if (FPng) FInfo = png_create_info_struct(FPng);
    if (!FPng || !FInfo) {
        png_destroy_write_struct(FPng ? &FPng : nullptr, nullptr);
        throw EOutOfMemory("Out of memory for a PNG encoder");
    }
    png_set_write_fn(FPng, this, WriteData, Flush);
}

TPngWriter::~TPngWriter() { png_destroy_write_struct(&FPng, &FInfo); }

void TPngWriter::WriteData(png_structp Png, png_bytep Data, size_t Length) {
    auto* writer = static_cast<TPngWriter*>(png_get_io_ptr(Png));
    TPngErrorTrap::CallStream(Png, [&] { writer->FStream.WriteBuffer(Data, static_cast<int64_t>(Length)); });
}

void TPngWriter::Flush(png_structp) {}

void TPngWriter::Write(uint8_t* const* Rows) {
    FTrap.Call(FPng, [&] {
        const bool alpha = FChannels == TPngChannels::RGBA;
        png_set_IHDR(FPng, FInfo, static_cast<png_uint_32>(FWidth), static_cast<png_uint_32>(FHeight), 8,
                     alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(FPng, FInfo);
        png_set_bgr(FPng);
        if (!alpha) png_set_filler(FPng, 0, PNG_FILLER_AFTER);  // strips the fourth byte
        png_write_image(FPng, const_cast<png_bytepp>(Rows));
        png_write_end(FPng, nullptr);
    });
}

}  // namespace quenlix
