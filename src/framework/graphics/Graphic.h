#pragma once
// TGraphic: the base of pictures that can be drawn, sized, loaded and saved.
#include <cstdint>
#include <string>

#include "QuenlixExport.h"
#include "framework/graphics/SaveOptions.h"
#include "framework/graphics/Types.h"
#include "framework/classes/Events.h"
#include "framework/classes/Object.h"
#include "framework/classes/Stream.h"
#include "framework/gdi/GdiTypes.h"

namespace quenlix {

class TCanvas;

class QUENLIX_EXPORT TGraphic : public TPersistent {
public:
    virtual bool Empty() const = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual void SetWidth(int32_t Value) = 0;
    virtual void SetHeight(int32_t Value) = 0;
    virtual HPALETTE Palette() { return nullptr; }
    virtual bool Transparent() const { return FTransparent; }
    virtual void SetTransparent(bool Value) { FTransparent = Value; }

    /// Draws the graphic stretched into Rect of Canvas. Rect is in the canvas's
    /// coordinates: add Canvas.Origin() for target pixels and draw only inside
    /// Canvas.EffectiveClip().
    virtual void Draw(TCanvas& Canvas, const TRect& Rect) = 0;

    virtual void LoadFromStream(TStream& Stream) = 0;
    virtual void SaveToStream(TStream& Stream) = 0;
    virtual void LoadFromFile(const std::string& FileName);  ///< TFileStream + LoadFromStream
    virtual void SaveToFile(const std::string& FileName);    ///< TFileStream (fmCreate) + SaveToStream

    /// Takes what applies to this format from Options (quality, lossless) for
    /// the next SaveToStream; a format without such settings ignores them.
    virtual void ApplySaveOptions(const TSaveOptions& Options) { (void)Options; }

    /// A new empty graphic of the same class (the picture's class registry needs it).
    virtual std::unique_ptr<TGraphic> NewOfSameClass() const = 0;

    TNotifyEvent OnChange;

protected:
    virtual void Changed();

private:
    bool FTransparent = false;
};

}  // namespace quenlix
