#pragma once
// TPicture: holds one graphic of any registered kind and loads files by
// extension through a registry of graphic classes (bmp, ico, emf and wmf are
// registered by the framework; others register with RegisterFileFormat).
#include <functional>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/graphics/Graphic.h"

namespace quenlix {

class TBitmap;

using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;
// Whether a file's first bytes (at most TPicture::SignatureBytes of them) are
// those of a format's files.
using TSignatureTest = std::function<bool(const uint8_t* Head, size_t Size)>;
// Whether a registered class can also write its format from a bitmap assigned
// to it (icons and metafiles cannot: they are drawings, not pixels). Saving by
// extension refuses a read-only format's extensions.
enum TFormatAccess { faReadOnly, faReadWrite };

/// A registered format as the save dialogs list it.
struct TFileFormatInfo {
    /// The extension, lower case, without the dot.
    std::string Extension;  // lower case, without the dot
    /// The format's description ("JPEG Image File").
    std::string Description;
    /// Equal when extension and description are.
    friend bool operator==(const TFileFormatInfo& a, const TFileFormatInfo& b) {
        return a.Extension == b.Extension && a.Description == b.Description;
    }
    /// Different when extension or description is.
    friend bool operator!=(const TFileFormatInfo& a, const TFileFormatInfo& b) { return !(a == b); }
};

/// How TPicture::LoadFromFile(Name, Options) loads: at full size, or reduced
/// to fit inside a box.
struct TLoadOptions {
    /// With both above 0, the picture is fitted inside FitWidth x FitHeight
    /// (as it shows upright, when TPhotoSettings turns it) and never enlarged:
    /// decoded reduced where the format's library can (JPEG's DCT scaling to
    /// the smallest scale not below the fitted size), then area-averaged to
    /// exactly the size FitInside gives (Resize.h). 0: full size.
    int32_t FitWidth = 0;
    /// The box's height; see FitWidth.
    int32_t FitHeight = 0;
    /// Called on the loading thread while the file loads, with the fraction
    /// done so far: rising, from above 0 to 1, at most once per 1/64 of the
    /// picture, and with 1 once the picture is loaded (after the fit). JPEG
    /// reports as libjpeg decodes (a progressive file's scans, then its
    /// rows), PNG as libpng reads rows (every pass of an interlaced file);
    /// other formats report 1 alone, at the end. Nothing is reported after a
    /// failure. An exception the callback throws ends the load, which raises
    /// it (the picture keeps its graphic). Empty: no reports.
    std::function<void(double Fraction)> Progress{};
};

/// Holds one graphic of any registered class and loads and saves it by file extension; the registry of picture formats.
class QUENLIX_EXPORT TPicture : public TPersistent {
public:
    /// An empty picture (no graphic).
    TPicture();
    /// Frees the graphic.
    ~TPicture() override;

    /// The graphic held (nullptr: none).
    TGraphic* Graphic() const { return FGraphic.get(); }
    /// Makes the picture hold a copy of Value (nullptr: no graphic); runs OnChange.
    void SetGraphic(TGraphic* Value);
    /// The graphic as a bitmap; a picture holding no graphic, or another kind,
    /// is first given a new empty bitmap (and OnChange runs).
    TBitmap* Bitmap();

    int32_t Width() const;   ///< 0 without a graphic
    int32_t Height() const;  ///< 0 without a graphic

    void Assign(const TPersistent* Source) override;
    /// Chooses the class by the extension (lower case, without the dot), unless the
    /// file's first bytes are another registered format's signature, or the
    /// extension is unknown and they are any format's: then by the bytes. Raises
    /// EInvalidGraphic for an unknown extension with unknown content. The old
    /// graphic stays on failure.
    void LoadFromFile(const std::string& FileName);
    /// Loads as LoadFromFile(FileName), at the size Options ask for: a bitmap
    /// larger than the box comes out of the load at the fitted size, its
    /// class and metadata kept (a JPEG stays a TJPEGBitmap); an animation
    /// reduced so becomes its first frame alone. Graphics that are not bitmaps
    /// (icons, metafiles) load at their own size. Defined by the control
    /// library, which holds the resampling.
    void LoadFromFile(const std::string& FileName, const TLoadOptions& Options);
    /// Writes the graphic in the format FileName's extension names (any case)
    /// when a class that writes it is registered, converting it through a new
    /// object of that class, with the default TSaveOptions (quality 85, the
    /// loaded photo's metadata kept); a name without an extension, or with one
    /// no format knows, gets the graphic's own format. The file is written
    /// whole or not at all (WriteFileAtomically). Raises EInvalidGraphic for an
    /// extension registered for reading only (gif, ico, emf, wmf); a picture
    /// without a graphic writes nothing.
    void SaveToFile(const std::string& FileName);
    /// The same with Options for the writing class (quality, lossless, the
    /// loaded photo's metadata), refusing before anything is written what it
    /// cannot honour: a name without an extension or with one no format
    /// knows (EInvalidGraphic naming it and the extensions that can be
    /// saved), one registered for reading only (EInvalidGraphic), a Quality
    /// outside 1 to 100 (ERangeError), and a picture without a graphic or
    /// with an empty one (EInvalidGraphic).
    void SaveToFile(const std::string& FileName, const TSaveOptions& Options);

    /// Registers a graphic class for an extension (without the dot, any case), with
    /// the signature its files begin with (none: it is chosen by extension only).
    static void RegisterFileFormat(const std::string& Extension, const std::string& Description,
                                   TGraphicFactory Factory, TSignatureTest Signature = {},
                                   TFormatAccess Access = faReadWrite);
    /// Removes the class registered for an extension.
    static void UnregisterFileFormat(const std::string& Extension);
    /// The class registered for an extension, or nullptr.
    static const TGraphicFactory* FindFileFormat(const std::string& Extension);
    /// The class registered for an extension when it can write its format, or nullptr.
    static const TGraphicFactory* FindWritableFileFormat(const std::string& Extension);
    /// Every format a bitmap can be saved in, by extension.
    static std::vector<TFileFormatInfo> WritableFileFormats();
    /// Whether the class registered for the extension saves its format too.
    static bool CanWriteFileFormat(const std::string& Extension);
    /// Every registered extension, lower case, in alphabetical order.
    static std::vector<std::string> FileFormatExtensions();

    /// How many first bytes of a file the signatures look at.
    static constexpr size_t SignatureBytes = 16;
    /// A registered extension whose signature Head matches, or empty: the
    /// extension's own when it matches, else the first in alphabetical order.
    static std::string ExtensionOfContent(const uint8_t* Head, size_t Size, const std::string& Preferred = {});
    /// The same for a file's first bytes; empty when it cannot be read.
    static std::string ExtensionOfFileContent(const std::string& FileName);

    /// Runs when the graphic is replaced or changes.
    TNotifyEvent OnChange;

protected:
    /// Copies the picture's graphic into a graphic (a bitmap assigned from a picture).
    void AssignTo(TPersistent* Dest) const override;

private:
    void GraphicChanged(TObject* Sender);
    void Changed();
    std::unique_ptr<TGraphic> FGraphic;
};

/// Loads a picture from its form-resource data: the graphic class name preceded
/// by its length in one byte, the size of the graphic's data as a 32-bit
/// little-endian integer, then that data (for "TBitmap", a bitmap file). Raises
/// EReadError when the data is malformed and the graphic's own error when its
/// data is.
QUENLIX_EXPORT void LoadPictureData(TPicture& Picture, const std::vector<uint8_t>& Data);

}  // namespace quenlix
