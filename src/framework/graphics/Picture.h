#pragma once
// TPicture: holds one graphic of any registered kind and loads files by
// extension through a registry of graphic classes (bmp, ico, emf and wmf are
// registered by the framework; others register with RegisterFileFormat).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Graphic.h"

class TBitmap;

using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

class TPicture : public TPersistent {
public:
    TPicture();
    ~TPicture() override;

    TGraphic* Graphic() const { return FGraphic.get(); }
    /// Makes the picture hold a copy of Value (nullptr: no graphic); runs OnChange.
    void SetGraphic(TGraphic* Value);
    /// The graphic as a bitmap; a picture holding no graphic, or another kind,
    /// is first given a new empty bitmap (and OnChange runs).
    TBitmap* Bitmap();

    int32_t Width() const;   ///< 0 without a graphic
    int32_t Height() const;  ///< 0 without a graphic

    void Assign(const TPersistent* Source) override;
    /// Chooses the class by the extension (lower case, without the dot); raises
    /// EInvalidGraphic for an unknown extension. The old graphic stays on failure.
    void LoadFromFile(const std::string& FileName);
    void SaveToFile(const std::string& FileName);

    /// Registers a graphic class for an extension (without the dot, any case).
    static void RegisterFileFormat(const std::string& Extension, const std::string& Description,
                                   TGraphicFactory Factory);
    static void UnregisterFileFormat(const std::string& Extension);
    /// The class registered for an extension, or nullptr.
    static const TGraphicFactory* FindFileFormat(const std::string& Extension);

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
void LoadPictureData(TPicture& Picture, const std::vector<uint8_t>& Data);
