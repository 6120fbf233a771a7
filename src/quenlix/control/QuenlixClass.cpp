/*
 * Tells the framework what it needs to build a TQuenlix from a form resource and to choose a
 * bitmap class for picture data. Each picture format is entered with TPicture as an extension, a
 * factory and a test on the leading bytes; the control is entered with the class registry as a
 * table that ties property names to its setters. RegisterLibraryClasses runs the framework's
 * controls first, then the formats, then TQuenlix, which names TGraphicControl as its parent.
 */
#include "quenlix/control/QuenlixClass.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/LibraryRegistration.h"
#include "quenlix/framework/classes/Properties.h"
#include "quenlix/framework/controls/ControlClasses.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/jpeg/JPEGBitmap.h"
#include "quenlix/codecs/GIFBitmap.h"
#include "quenlix/codecs/HEIFBitmap.h"
#include "quenlix/codecs/JXLBitmap.h"
#include "quenlix/codecs/PNGBitmap.h"
#include "quenlix/codecs/TIFFBitmap.h"
#include "quenlix/codecs/WebPBitmap.h"
#include "quenlix/control/Quenlix.h"

namespace quenlix {

namespace {

// Interval100 properties: a resource value outside 0..100 is an error, not clamped.
std::function<void(TQuenlix&, int32_t)> Interval(void (TQuenlix::*Setter)(Interval100), const char* Name) {
    // The range is tested on the full int32_t, before the cast to the 8-bit Interval100: 300 would
    // otherwise arrive in the setter as 44 and be accepted. Name is captured as a bare pointer, so
    // it has to outlive the returned function; the string literals passed below do.
    return [Setter, Name](TQuenlix& Q, int32_t Value) {
        if (Value < 0 || Value > 100) throw ERangeError(std::string(Name) + " must lie between 0 and 100");
        (Q.*Setter)(static_cast<Interval100>(Value));
    };
}

// Data shorter than the signature doesn't match, and the size test comes first so that memcmp
// stays inside Head.
bool StartsWith(const uint8_t* Head, size_t Size, std::string_view Magic) {
    return Size >= Magic.size() && std::memcmp(Head, Magic.data(), Magic.size()) == 0;
}

// An ISO base media file whose ftyp box names one of Brands as its major brand.
bool HasMajorBrand(const uint8_t* Head, size_t Size, std::initializer_list<std::string_view> Brands) {
    // Bytes 0-3 hold the box's size, 4-7 its type and 8-11 the major brand, hence the minimum of
    // 12. The compatible brands that follow are not looked at.
    if (Size < 12 || std::memcmp(Head + 4, "ftyp", 4) != 0) return false;
    // A view into Head, not a copy, used only within this call.
    const std::string_view brand(reinterpret_cast<const char*>(Head) + 8, 4);
    return std::find(Brands.begin(), Brands.end(), brand) != Brands.end();
}

// The control's bitmap classes with their signatures: JPEG under each of its
// usual names, then the other formats.
void RegisterPictureFormats() {
    const auto jpeg = [](const uint8_t* h, size_t n) { return StartsWith(h, n, "\xFF\xD8\xFF"); };
    for (const char* extension : {"jpg", "jpeg", "jpe", "jfif"})
        TPicture::RegisterFileFormat(extension, "JPEG", [] { return std::make_unique<TJPEGBitmap>(); }, jpeg);
    TPicture::RegisterFileFormat(
        "png", "Portable Network Graphics", [] { return std::make_unique<TPNGBitmap>(); },
        [](const uint8_t* h, size_t n) { return StartsWith(h, n, "\x89PNG\r\n\x1A\n"); });
    TPicture::RegisterFileFormat(
        "gif", "GIF", [] { return std::make_unique<TGIFBitmap>(); },
        [](const uint8_t* h, size_t n) { return StartsWith(h, n, "GIF87a") || StartsWith(h, n, "GIF89a"); }, faReadOnly);
    TPicture::RegisterFileFormat(
        "webp", "WebP", [] { return std::make_unique<TWebPBitmap>(); },
        [](const uint8_t* h, size_t n) {
            // n >= 12 must come before n - 8: the sizes are unsigned, so with n = 6 the difference
            // would wrap to a huge number and StartsWith would read past the data. Bytes 4-7, the
            // RIFF length, vary by file and are skipped.
            return StartsWith(h, n, "RIFF") && n >= 12 && StartsWith(h + 8, n - 8, "WEBP");
        });
    // Classic and BigTIFF, either byte order.
    const auto tiff = [](const uint8_t* h, size_t n) {
        // The explicit length of 4 keeps the zero bytes in the signature. Made from the plain
        // literal, the view would end at the first zero, and "MM\0*" would match anything that
        // begins with "MM".
        return StartsWith(h, n, std::string_view("II*\0", 4)) || StartsWith(h, n, std::string_view("MM\0*", 4)) ||
               StartsWith(h, n, std::string_view("II+\0", 4)) || StartsWith(h, n, std::string_view("MM\0+", 4));
    };
    for (const char* extension : {"tif", "tiff"})
        TPicture::RegisterFileFormat(extension, "TIFF", [] { return std::make_unique<TTIFFBitmap>(); }, tiff);
    // HEIF's generic brands (mif1, msf1) may hold either codec; both classes read both.
    const auto heic = [](const uint8_t* h, size_t n) {
        // The last two brands are also in the AVIF test below, so such a file passes both.
        return HasMajorBrand(h, n, {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"});
    };
    for (const char* extension : {"heic", "heif", "hif"})
        TPicture::RegisterFileFormat(extension, "HEIF", [] { return std::make_unique<THEIFBitmap>(); }, heic);
    TPicture::RegisterFileFormat(
        "avif", "AVIF", [] { return std::make_unique<TAVIFBitmap>(); },
        [](const uint8_t* h, size_t n) { return HasMajorBrand(h, n, {"avif", "avis", "mif1", "msf1"}); });
    // A bare codestream, or the container's signature box.
    TPicture::RegisterFileFormat("jxl", "JPEG XL", [] { return std::make_unique<TJXLBitmap>(); },
                                 [](const uint8_t* h, size_t n) {
                                     // Without the length of 12 this signature, which begins with
                                     // a zero byte, would be an empty view and match every file.
                                     return StartsWith(h, n, "\xFF\x0A") ||
                                            StartsWith(h, n, std::string_view("\0\0\0\x0CJXL \r\n\x87\n", 12));
                                 });
}

// TQuenlix with the form reader, under TGraphicControl.
void RegisterControl() {
    // Values read from a form go through the same setters as assignments in code, with their side
    // effects. The strings are the names looked up in the form data, so they must stay as stored
    // there.
    TClassRegistry::Register<TQuenlix>("TQuenlix", "TGraphicControl")
        .Creatable()
        .Boolean("Animate", &TQuenlix::SetAnimate)
        .Boolean("ApplyColorProfile", &TQuenlix::SetApplyColorProfile)
        .Boolean("ApplyOrientation", &TQuenlix::SetApplyOrientation)
        .Boolean("AutoSize", &TQuenlix::SetAutoSize)
        .Boolean("BlockSmoothing", &TQuenlix::SetBlockSmoothing)
        .Boolean("Border", &TQuenlix::SetBorder)
        .Boolean("Center", &TQuenlix::SetCenter)
        .Boolean("ForceGray", &TQuenlix::SetForceGray)
        .Boolean("ForceOpaque", &TQuenlix::SetForceOpaque)
        .Boolean("Optimize", &TQuenlix::SetOptimize)
        .Boolean("OverSize", &TQuenlix::SetOverSize)
        // The picture arrives as a picture assigned in code would: through
        // SetPicture, whose change event runs PictureChanged.
        .Binary("Picture.Data",
                [](TQuenlix& Q, const std::vector<uint8_t>& Data) {
                    // Decoding into a local picture first means that data which fails to load with
                    // an exception leaves the control's present picture untouched. SetPicture
                    // copies, so the local one may end with this call.
                    TPicture picture;
                    LoadPictureData(picture, Data);
                    Q.SetPicture(&picture);
                })
        .Integer("Quality", Interval(&TQuenlix::SetQuality, "Quality"))
        .Integer("ScaleRatio", Interval(&TQuenlix::SetScaleRatio, "ScaleRatio"))
        .Boolean("ShowProgress", &TQuenlix::SetShowProgress)
        .Enum<TScaleStyle>("ScaleStyle",
                           {{"ssNormal", ssNormal},
                            {"ssScale", ssScale},
                            {"ssStretchXY", ssStretchXY},
                            {"ssStretchX", ssStretchX},
                            {"ssStretchY", ssStretchY}},
                           &TQuenlix::SetScaleStyle)
        .Boolean("Smooth", &TQuenlix::SetSmooth)
        .Integer("Smoothing", Interval(&TQuenlix::SetSmoothing, "Smoothing"))
        .Boolean("Transparent", &TQuenlix::SetTransparent);
}

}  // namespace

// The library's registration, which the registries run on their first use.
void RegisterLibraryClasses() {
    RegisterControlClasses();
    RegisterPictureFormats();
    RegisterControl();
}

void RegisterQuenlixClasses() { EnsureLibraryRegistered(); }

}  // namespace quenlix
