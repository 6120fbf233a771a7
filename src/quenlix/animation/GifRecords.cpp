/*
 * Steps through a GIF's records with giflib and stops at each image. After NextImage returns true
 * the caller must consume the pixel data, by decoding it or with SkipPixels, before asking for the
 * next image. The loop count gathers in the object on the way, while the frame control starts
 * afresh with each call.
 */
#include "quenlix/animation/GifRecords.h"

#include <cstring>

namespace quenlix {

namespace {
// A block begins with its length, so the name starts at Block + 1, and testing for 11 first keeps
// memcmp inside the block.
bool IsLoopApplication(const GifByteType* Block) {
    return Block && Block[0] == 11 &&
           (std::memcmp(Block + 1, "NETSCAPE2.0", 11) == 0 || std::memcmp(Block + 1, "ANIMEXTS1.0", 11) == 0);
}
}  // namespace

bool TGifRecords::NextImage(TGifFrameControl& Control) {
    GifFileType* gif = FReader.Handle();
    Control = {};
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        FReader.Check(DGifGetRecordType(gif, &type), "reading a record");
        if (type == TERMINATE_RECORD_TYPE) return false;
        if (type == IMAGE_DESC_RECORD_TYPE) {
            FReader.Check(DGifGetImageDesc(gif), "reading the image descriptor");
            return true;
        }
        if (type != EXTENSION_RECORD_TYPE) continue;
        int code = 0;
        GifByteType* block = nullptr;
        FReader.Check(DGifGetExtension(gif, &code, &block), "reading an extension");
        // Flags of 9 (binary 1001) give disposal 2 and a transparent index; delay bytes 10 and 0
        // give 100 ms. Disposals above 3 count as Keep.
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
            // Flags (disposal in bits 2-4, transparency in bit 0), delay in 1/100 s, index.
            const int disposal = (block[1] >> 2) & 7;
            Control.Disposal = disposal == 2   ? TGifDisposal::Background
                               : disposal == 3 ? TGifDisposal::Previous
                                               : TGifDisposal::Keep;
            Control.DelayMs = (block[2] | (block[3] << 8)) * 10;
            Control.Transparent = (block[1] & 1) != 0 ? block[4] : -1;
        }
        const bool loop = code == APPLICATION_EXT_FUNC_CODE && IsLoopApplication(block);
        bool first = true;
        // Sub-blocks are read until giflib returns null, even unused ones, because the next record
        // starts after them. Bytes 1, 5, 0 in the loop's first one give a count of 5.
        while (block) {
            FReader.Check(DGifGetExtensionNext(gif, &block), "reading an extension");
            // The sub-block after the application's name: 1, then the count (little-endian).
            if (loop && first && block && block[0] >= 3 && block[1] == 1) FLoopCount = block[2] | (block[3] << 8);
            first = false;
        }
    }
}

void TGifRecords::SkipPixels() {
    // Fetches the compressed blocks as they are; a null block marks the end of the image.
    GifFileType* gif = FReader.Handle();
    int codeSize = 0;
    GifByteType* block = nullptr;
    FReader.Check(DGifGetCode(gif, &codeSize, &block), "reading the pixels");
    while (block) FReader.Check(DGifGetCodeNext(gif, &block), "reading the pixels");
}

void TGifRecords::ForgetImages() {
    GifFileType* gif = FReader.Handle();
    GifFreeSavedImages(gif);
    // giflib appends the next image's record at ImageCount: start the array again.
    gif->ImageCount = 0;
}

}  // namespace quenlix
