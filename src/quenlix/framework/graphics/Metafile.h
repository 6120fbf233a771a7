#pragma once
// TMetafile: recognises WMF (placeable or plain) and EMF files and knows their
// size; drawing them is not supported (draws nothing).
#include <memory>
#include <vector>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/graphics/Graphic.h"

namespace quenlix {

/// A Windows metafile (WMF or EMF), kept as read; not drawn (Draw paints nothing).
class QUENLIX_EXPORT TMetafile : public TGraphic {
public:
    /// Whether no metafile is held.
    bool Empty() const override { return FData.empty(); }
    /// Width in pixels.
    int32_t Width() const override { return FWidth; }
    /// Height in pixels.
    int32_t Height() const override { return FHeight; }
    void SetWidth(int32_t Value) override;
    void SetHeight(int32_t Value) override;
    /// Whether the metafile is an enhanced one (EMF).
    bool Enhanced() const { return FEnhanced; }

    void Assign(const TPersistent* Source) override;
    void Draw(TCanvas& Canvas, const TRect& Rect) override;
    void LoadFromStream(TStream& Stream) override;  // raises EInvalidGraphic when neither kind
    void SaveToStream(TStream& Stream) override;
    std::unique_ptr<TGraphic> NewOfSameClass() const override;

private:
    std::vector<uint8_t> FData;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    bool FEnhanced = false;
};

}  // namespace quenlix
