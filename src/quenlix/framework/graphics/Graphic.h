#pragma once
// TGraphic: the base of pictures that can be drawn, sized, loaded and saved.
#include <cstdint>
#include <string>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/graphics/SaveOptions.h"
#include "quenlix/framework/graphics/Types.h"
#include "quenlix/framework/classes/Events.h"
#include "quenlix/framework/classes/Object.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/gdi/GdiTypes.h"

namespace quenlix {

class TCanvas;

/// The base of every graphic a picture can hold: bitmaps, icons, metafiles and each format's class.
class QUENLIX_EXPORT TGraphic : public TPersistent {
public:
    /// Whether the graphic holds nothing to draw.
    virtual bool Empty() const = 0;
    /// Width in pixels.
    virtual int32_t Width() const = 0;
    /// Height in pixels.
    virtual int32_t Height() const = 0;
    /// Changes the width.
    virtual void SetWidth(int32_t Value) = 0;
    /// Changes the height.
    virtual void SetHeight(int32_t Value) = 0;
    /// The graphic's palette (nullptr: none).
    virtual HPALETTE Palette() { return nullptr; }
    /// Whether the graphic is drawn with a transparent colour.
    virtual bool Transparent() const { return FTransparent; }
    /// Sets Transparent.
    virtual void SetTransparent(bool Value) { FTransparent = Value; }

    /// Draws the graphic stretched into Rect of Canvas. Rect is in the canvas's
    /// coordinates: add Canvas.Origin() for target pixels and draw only inside
    /// Canvas.EffectiveClip().
    virtual void Draw(TCanvas& Canvas, const TRect& Rect) = 0;

    /// Reads the graphic from Stream in its format; raises EInvalidGraphic for bad data.
    virtual void LoadFromStream(TStream& Stream) = 0;
    /// Writes the graphic to Stream in its format.
    virtual void SaveToStream(TStream& Stream) = 0;
    virtual void LoadFromFile(const std::string& FileName);  ///< TFileStream + LoadFromStream
    virtual void SaveToFile(const std::string& FileName);    ///< TFileStream (fmCreate) + SaveToStream

    /// Takes what applies to this format from Options (quality, lossless) for
    /// the next SaveToStream; a format without such settings ignores them.
    virtual void ApplySaveOptions(const TSaveOptions& Options) { (void)Options; }

    /// A new empty graphic of the same class (the picture's class registry needs it).
    virtual std::unique_ptr<TGraphic> NewOfSameClass() const = 0;

    /// Runs when the graphic changes.
    TNotifyEvent OnChange;

protected:
    /// Runs OnChange.
    virtual void Changed();

private:
    bool FTransparent = false;
};

}  // namespace quenlix
