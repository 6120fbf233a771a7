/*
 * Recognises the three kinds of metafile by their headers, works out a size in pixels at 96 per
 * inch and keeps the bytes for saving. LoadFromStream reads the rest of the stream, then tries the
 * placeable, plain and enhanced layouts in turn, each yielding a width, a height and the file's
 * own length. Surplus bytes are cut off and the stream is set to where the metafile ends. The
 * members change only after these checks, so a rejected file leaves the old metafile in place.
 */
#include "quenlix/framework/graphics/Metafile.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/LittleEndian.h"

namespace quenlix {

namespace {

constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr size_t PlaceableHeaderSize = 22;
constexpr size_t WmfHeaderSize = 18;
constexpr uint16_t MetaSetWindowExt = 0x020C;
constexpr uint32_t EmrHeader = 1;
constexpr uint32_t EmfSignature = 0x464D4520;  // " EMF"
constexpr size_t EmfHeaderSize = 88;
constexpr int64_t ScreenDpi = 96;
constexpr int64_t HundredthMmPerInch = 2540;

int16_t GetI16(std::span<const uint8_t> d, size_t at) { return static_cast<int16_t>(GetU16(d, at)); }

// Converts a length to pixels, rounded to nearest and without its sign, because a frame may run
// backwards. For example 1000 hundredths of a millimetre give (96000 + 1270) / 2540 = 38. Results
// too large for 32 bits are capped; Denominator must not be 0.
int32_t Scale(int64_t Value, int64_t Numerator, int64_t Denominator) {
    const int64_t v = std::abs(Value) * Numerator;
    return static_cast<int32_t>(std::min<int64_t>((v + Denominator / 2) / Denominator, INT32_MAX));
}

bool IsWmfHeader(std::span<const uint8_t> d, size_t at) {
    if (d.size() < at + WmfHeaderSize) return false;
    const uint16_t type = GetU16(d, at);
    const uint16_t version = GetU16(d, at + 4);
    // The header states its own size in 16-bit words, and 9 of them are the 18 bytes of
    // WmfHeaderSize.
    return (type == 1 || type == 2) && GetU16(d, at + 2) == 9 && (version == 0x0100 || version == 0x0300);
}

// A plain WMF states no size of its own; its window extent, when it sets one,
// is taken as pixels.
void WindowExtent(std::span<const uint8_t> d, int32_t& Width, int32_t& Height) {
    size_t at = WmfHeaderSize;
    // The caller has checked the header, so at starts within the data, and the length test below
    // keeps it there; the subtraction therefore cannot wrap.
    while (d.size() - at >= 6) {
        const uint64_t words = GetU32(d, at);
        const uint16_t function = GetU16(d, at + 4);
        // A record needs 3 words for its size and function alone. A smaller count would let the
        // loop stand still or step into the middle of a record. Function 0 ends the list, and the
        // sizes then stay as the caller set them.
        if (words < 3 || function == 0 || words * 2 > d.size() - at) return;
        if (function == MetaSetWindowExt && words >= 5) {
            // The parameters are stored height first.
            Height = std::abs(GetI16(d, at + 6));
            Width = std::abs(GetI16(d, at + 8));
            return;
        }
        at += static_cast<size_t>(words * 2);
    }
}

}  // namespace

// Changes only the stated size; the bytes in FData, and so what SaveToStream writes, remain the
// same.
void TMetafile::SetWidth(int32_t Value) {
    if (Value == FWidth) return;
    FWidth = Value;
    Changed();
}

void TMetafile::SetHeight(int32_t Value) {
    if (Value == FHeight) return;
    FHeight = Value;
    Changed();
}

void TMetafile::Assign(const TPersistent* Source) {
    if (Source == nullptr) {
        FData.clear();
        FWidth = FHeight = 0;
        FEnhanced = false;
        Changed();
        return;
    }
    if (const auto* metafile = dynamic_cast<const TMetafile*>(Source)) {
        if (metafile == this) return;
        FData = metafile->FData;
        FWidth = metafile->FWidth;
        FHeight = metafile->FHeight;
        FEnhanced = metafile->FEnhanced;
        Changed();
        return;
    }
    TGraphic::Assign(Source);
}

void TMetafile::Draw(TCanvas&, const TRect&) {}

void TMetafile::LoadFromStream(TStream& Stream) {
    const int64_t start = Stream.Position();
    const int64_t available = std::max<int64_t>(Stream.Size() - start, 0);
    // Metafiles are records of drawing calls; anything near this size is not one.
    constexpr int64_t Limit = int64_t{1} << 30;
    if (available > Limit) throw EInvalidGraphic("Metafile is too large");
    std::vector<uint8_t> data(static_cast<size_t>(available));
    try {
        Stream.ReadBuffer(data.data(), available);
    } catch (const EReadError&) {
        throw EInvalidGraphic("Metafile is truncated");
    }
    const std::span<const uint8_t> d(data);

    int32_t width = 0;
    int32_t height = 0;
    bool enhanced = false;
    size_t length = d.size();
    if (d.size() >= PlaceableHeaderSize && GetU32(d, 0) == PlaceableKey) {
        const uint16_t inch = GetU16(d, 14);
        // Scale divides by this value, so 0 must be refused first.
        if (inch == 0) throw EInvalidGraphic("Metafile has no resolution (units per inch is 0)");
        if (!IsWmfHeader(d, PlaceableHeaderSize)) throw EInvalidGraphic("Metafile header is damaged");
        width = Scale(int64_t{GetI16(d, 10)} - GetI16(d, 6), ScreenDpi, inch);
        height = Scale(int64_t{GetI16(d, 12)} - GetI16(d, 8), ScreenDpi, inch);
        // The WMF header gives its length in words: 100 words make 22 + 200 = 222 bytes. The
        // stated length is never trusted beyond the data read, nor below the two headers.
        length = std::min<uint64_t>(length, PlaceableHeaderSize + uint64_t{GetU32(d, PlaceableHeaderSize + 6)} * 2);
        length = std::max(length, PlaceableHeaderSize + WmfHeaderSize);
    } else if (IsWmfHeader(d, 0)) {
        WindowExtent(d, width, height);
        length = std::clamp<uint64_t>(uint64_t{GetU32(d, 6)} * 2, WmfHeaderSize, length);
    } else if (d.size() >= EmfHeaderSize && GetU32(d, 0) == EmrHeader && GetU32(d, 40) == EmfSignature) {
        const uint32_t headerSize = GetU32(d, 4);
        // Also guarantees that the lower bound of the clamp below does not exceed its upper one.
        if (headerSize < EmfHeaderSize || headerSize > d.size()) throw EInvalidGraphic("Metafile header is damaged");
        // The frame is in hundredths of a millimetre.
        width = Scale(int64_t{GetI32(d, 32)} - GetI32(d, 24), ScreenDpi, HundredthMmPerInch);
        height = Scale(int64_t{GetI32(d, 36)} - GetI32(d, 28), ScreenDpi, HundredthMmPerInch);
        length = std::clamp<uint64_t>(GetU32(d, 48), headerSize, length);
        enhanced = true;
    } else {
        throw EInvalidGraphic("Not a metafile (neither a Windows nor an enhanced metafile)");
    }

    data.resize(length);
    // The whole rest of the stream was read, so the position is moved back to the metafile's end
    // for whatever follows it.
    Stream.SetPosition(start + static_cast<int64_t>(length));
    FData = std::move(data);
    FWidth = width;
    FHeight = height;
    FEnhanced = enhanced;
    Changed();
}

void TMetafile::SaveToStream(TStream& Stream) {
    if (!FData.empty()) Stream.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}

std::unique_ptr<TGraphic> TMetafile::NewOfSameClass() const { return std::make_unique<TMetafile>(); }

}  // namespace quenlix
