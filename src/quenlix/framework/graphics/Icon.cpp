/*
 * Reads ICO data, keeps one image of it as 32-bit pixels and draws that image with its
 * transparency. LoadFromStream walks the directory, ReadEntryInfo measures each entry that is not
 * PNG, and DecodeEntry turns the winner into B, G, R, A pixels. From then on FImage serves the
 * size methods and Draw, while FData keeps the file's bytes for SaveToStream. Both are replaced
 * together at the end of a successful load, and assigned icons share them instead of copying.
 */
#include "quenlix/framework/graphics/Icon.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>

#include "quenlix/framework/graphics/BmpCodec.h"
#include "quenlix/framework/graphics/Canvas.h"
#include "quenlix/framework/classes/ByteBuffer.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/PictureLimits.h"
#include "quenlix/framework/classes/LittleEndian.h"
#include "quenlix/framework/gdi/DibStride.h"

namespace quenlix {

namespace {

constexpr size_t DirectoryHeaderSize = 6;
constexpr size_t DirectoryEntrySize = 16;

[[noreturn]] void Fail(const std::string& What) { throw EInvalidGraphic(What); }

bool IsPng(std::span<const uint8_t> Entry) {
    static constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return Entry.size() >= 8 && std::memcmp(Entry.data(), Signature, 8) == 0;
}

// What the entry's own header says, for choosing the image; the directory's
// width, height and depth are often zero or wrong.
struct TEntryInfo {
    int64_t Pixels = 0;
    int BitCount = 0;
    uint32_t Compression = 0;
    bool TopDown = false;
};

// Tells the two header layouts apart by their leading size field: 12 means the short one with
// 16-bit sizes and no compression field, anything else is read as the longer one. The length check
// covers the last field each branch reads.
TEntryInfo ReadEntryInfo(std::span<const uint8_t> Entry) {
    const bool core = Entry.size() >= 4 && GetU32(Entry, 0) == 12;
    if (Entry.size() < (core ? 12u : 20u)) Fail("Icon image header is truncated");
    TEntryInfo info;
    int64_t width = 0;
    int64_t height = 0;
    if (core) {
        width = GetU16(Entry, 4);
        height = GetU16(Entry, 6);
        info.BitCount = GetU16(Entry, 10);
    } else {
        width = static_cast<int32_t>(GetU32(Entry, 4));
        height = static_cast<int32_t>(GetU32(Entry, 8));
        info.BitCount = GetU16(Entry, 14);
        info.Compression = GetU32(Entry, 16);
    }
    info.TopDown = height < 0;
    // The stored height counts the colour rows and the mask rows together, so it is halved: a
    // header of 32 by 64 gives 32 * 32 = 1024 pixels. A negative width counts as 0.
    info.Pixels = std::max<int64_t>(width, 0) * (std::abs(height) / 2);
    return info;
}

// The colour image and its AND mask as 32 bits B, G, R, A. A 32-bit image whose
// alpha bytes are all zero predates alpha icons and takes its mask instead.
std::shared_ptr<TBitmapImage> DecodeEntry(std::span<const uint8_t> Entry, const TEntryInfo& Info) {
    // Run-length data would leave the mask's place unknown.
    if (Info.Compression == 1 || Info.Compression == 2) Fail("Compressed icon images are not supported");
    const TDibImage dib = ReadDib(Entry, 0, TDibKind::Icon);
    const TBitmapImage& colours = *dib.Image;
    const int32_t width = colours.Width();
    const int32_t height = colours.Height();

    const size_t maskStride = static_cast<size_t>(DibStride(width, 1));
    const size_t maskSize = maskStride * static_cast<size_t>(height);
    // The first comparison keeps the unsigned subtraction in the second from wrapping.
    const bool hasMask = dib.PixelEnd <= Entry.size() && Entry.size() - dib.PixelEnd >= maskSize;
    const bool deep = colours.Format() == pf32bit;
    bool alpha = false;
    if (deep) {
        for (int32_t y = 0; y < height && !alpha; ++y)
            for (int32_t x = 0; x < width && !alpha; ++x) alpha = colours.ScanLine(y)[4 * x + 3] != 0;
    }
    // A missing mask is accepted only when the image has alpha of its own. The loop below relies
    // on this: whenever alpha is false, mask is not null.
    if (!hasMask && !alpha) Fail("Icon mask is truncated");

    auto image = std::make_shared<TBitmapImage>(width, height, pf32bit);
    for (int32_t y = 0; y < height; ++y) {
        // The output runs from the top down, but mask rows are stored from the bottom up unless
        // the height was negative. With 32 rows, y = 0 takes mask row 31.
        const int32_t maskRow = Info.TopDown ? y : height - 1 - y;
        const uint8_t* mask = hasMask ? Entry.data() + dib.PixelEnd + maskStride * static_cast<size_t>(maskRow) : nullptr;
        uint8_t* out = image->ScanLine(y);
        for (int32_t x = 0; x < width; ++x, out += 4) {
            if (deep) {
                std::memcpy(out, colours.ScanLine(y) + 4 * x, 4);
            } else {
                const uint32_t rgb = colours.GetRGB(x, y);
                out[0] = static_cast<uint8_t>(rgb);
                out[1] = static_cast<uint8_t>(rgb >> 8);
                out[2] = static_cast<uint8_t>(rgb >> 16);
            }
            // The leftmost pixel is the highest bit of its mask byte: x = 10 tests 0x20 in byte 1.
            // A set bit means transparent. For a 32-bit image without alpha this also replaces the
            // zero byte copied above.
            if (!alpha) out[3] = (mask[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
        }
    }
    return image;
}

}  // namespace

TIcon::TIcon() = default;
TIcon::~TIcon() = default;

bool TIcon::Empty() const { return FImage == nullptr; }
int32_t TIcon::Width() const { return FImage ? FImage->Width() : 0; }
int32_t TIcon::Height() const { return FImage ? FImage->Height() : 0; }

void TIcon::SetWidth(int32_t) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }
void TIcon::SetHeight(int32_t) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }

// Sharing the pointers works because loading builds new objects and never alters the held ones, so
// a later load in one icon leaves the other as it was. Assigning an icon to itself returns without
// a change notice.
void TIcon::Assign(const TPersistent* Source) {
    if (Source == nullptr) {
        FImage.reset();
        FData.reset();
        Changed();
        return;
    }
    if (const auto* icon = dynamic_cast<const TIcon*>(Source)) {
        if (icon == this) return;
        FImage = icon->FImage;
        FData = icon->FData;
        Changed();
        return;
    }
    TGraphic::Assign(Source);
}

// Stretched like a bitmap (StretchImage's column and row choice, mirrored by a
// negative extent); transparent pixels leave the canvas as it was, partly
// transparent ones are blended.
void TIcon::Draw(TCanvas& Canvas, const TRect& Rect) {
    TBitmapImage* target = Canvas.Target();
    if (!FImage || !target) return;
    const TRect r = Rect.Offset(Canvas.Origin().X, Canvas.Origin().Y);
    // Widened to 64 bits so that the difference of two 32-bit edges cannot overflow. The sign is
    // kept, since a negative extent means mirrored.
    const int64_t dw = int64_t{r.Right} - r.Left, dh = int64_t{r.Bottom} - r.Top;
    if (dw == 0 || dh == 0) return;
    const TRect dest{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                     std::max(r.Top, r.Bottom)};
    // Limiting the loops to the clipped area keeps the work to visible pixels. The source position
    // is still reckoned from dest, so clipping doesn't shift the picture.
    const TRect area = Canvas.EffectiveClip().Intersect(dest);
    if (area.IsEmpty()) return;

    const TBitmapImage& source = *FImage;
    const int64_t w = std::abs(dw), h = std::abs(dh);
    for (int32_t y = area.Top; y < area.Bottom; ++y) {
        int64_t dy = y - dest.Top;
        if (dh < 0) dy = h - 1 - dy;
        // Takes the source row under the centre of the target row. Shrinking 32 rows to 16 maps dy
        // = 0 to 1 * 32 / 32 = 1 and dy = 15 to 31; the result stays below the source height
        // because dy is below h.
        const uint8_t* row = source.ScanLine(static_cast<int32_t>((2 * dy + 1) * source.Height() / (2 * h)));
        for (int32_t x = area.Left; x < area.Right; ++x) {
            int64_t dx = x - dest.Left;
            if (dw < 0) dx = w - 1 - dx;
            const uint8_t* px = row + 4 * ((2 * dx + 1) * source.Width() / (2 * w));
            const unsigned a = px[3];
            if (a == 0) continue;
            uint32_t rgb = (uint32_t{px[2]} << 16) | (uint32_t{px[1]} << 8) | px[0];
            if (a != 255) {
                const uint32_t under = target->GetRGB(x, y);
                uint32_t mixed = 0;
                for (int shift = 0; shift < 24; shift += 8) {
                    const unsigned s = (rgb >> shift) & 0xFF;
                    const unsigned d = (under >> shift) & 0xFF;
                    // Weighted average rounded to the nearest value: s = 200 over d = 100 with a =
                    // 128 gives (25600 + 12700 + 127) / 255 = 150.
                    mixed |= ((s * a + d * (255 - a) + 127) / 255) << shift;
                }
                rgb = mixed;
            }
            target->SetRGB(x, y, rgb);
        }
    }
}

void TIcon::LoadFromStream(TStream& Stream) {
    const int64_t start = Stream.Position();
    const int64_t available = Stream.Size() - start;
    if (available < static_cast<int64_t>(DirectoryHeaderSize)) Fail("Icon file is truncated");
    // Bounds the memory taken for a stream of any size. Only this many bytes are read, so an entry
    // that reaches past them fails the range check below.
    const int64_t limit = TPictureLimits::MaxPixels() * 5 + (int64_t{1} << 20);
    auto data = std::make_shared<std::vector<uint8_t>>(NewByteBuffer(static_cast<size_t>(std::min(available, limit))));
    try {
        Stream.ReadBuffer(data->data(), static_cast<int64_t>(data->size()));
    } catch (const EReadError&) {
        Fail("Icon file is truncated");
    }
    const std::span<const uint8_t> file(*data);
    const uint16_t type = GetU16(file, 2);
    // The first word must be 0; type 1 is an icon and type 2 a cursor, which is read the same way.
    if (GetU16(file, 0) != 0 || (type != 1 && type != 2)) Fail("Not an icon file");
    const size_t count = GetU16(file, 4);
    if (count == 0) Fail("Icon file holds no images");
    if (file.size() < DirectoryHeaderSize + count * DirectoryEntrySize) Fail("Icon directory is truncated");

    size_t end = DirectoryHeaderSize + count * DirectoryEntrySize;
    size_t pngEntries = 0;
    std::span<const uint8_t> best;
    TEntryInfo bestInfo;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = DirectoryHeaderSize + i * DirectoryEntrySize;
        const size_t bytes = GetU32(file, at + 8);
        const size_t offset = GetU32(file, at + 12);
        // Comparing the offset first makes the subtraction valid, and avoids adding two values
        // from the file that could overflow where size_t has 32 bits.
        if (offset > file.size() || bytes > file.size() - offset) Fail("Icon image lies beyond the end of the file");
        // Tracks the furthest byte that an entry uses, skipped PNG entries included, so that the
        // saved data still holds them.
        end = std::max(end, offset + bytes);
        const std::span<const uint8_t> entry = file.subspan(offset, bytes);
        if (IsPng(entry)) {
            ++pngEntries;
            continue;
        }
        const TEntryInfo info = ReadEntryInfo(entry);
        // Size decides before depth: 32 by 32 at 8 bits (1024 pixels) beats 16 by 16 at 32 bits
        // (256). On a full tie the earlier entry stays.
        if (best.empty() || info.Pixels > bestInfo.Pixels ||
            (info.Pixels == bestInfo.Pixels && info.BitCount > bestInfo.BitCount)) {
            best = entry;
            bestInfo = info;
        }
    }
    if (best.empty()) {
        if (pngEntries != 0) Fail("PNG-compressed icons are not supported");
        Fail("Icon file holds no images");
    }

    // Decoding comes before the resize because best points into data.
    std::shared_ptr<TBitmapImage> image = DecodeEntry(best, bestInfo);
    data->resize(end);
    // Leaves the stream just after the icon, since more may have been read than belongs to it.
    Stream.SetPosition(start + static_cast<int64_t>(end));
    // Nothing is stored until decoding has succeeded, so a bad file leaves the icon with its old
    // image and data.
    FImage = std::move(image);
    FData = std::move(data);
    Changed();
}

void TIcon::SaveToStream(TStream& Stream) {
    if (FData) Stream.WriteBuffer(FData->data(), static_cast<int64_t>(FData->size()));
}

std::unique_ptr<TGraphic> TIcon::NewOfSameClass() const { return std::make_unique<TIcon>(); }

}  // namespace quenlix
