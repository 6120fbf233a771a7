#pragma once
// TIcon: an icon read from an ICO file. It is not a bitmap: it draws itself
// (its AND mask leaves the background showing) and cannot be resized.
#include <memory>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/framework/graphics/Graphic.h"

namespace quenlix {

/// An icon read from an ICO file: the largest, deepest image, drawn with its mask.
class QUENLIX_EXPORT TIcon : public TGraphic {
public:
    /// An empty icon.
    TIcon();
    /// Frees the icon's share of its data.
    ~TIcon() override;

    bool Empty() const override;
    int32_t Width() const override;
    int32_t Height() const override;
    void SetWidth(int32_t Value) override;   // raises EInvalidGraphicOperation
    void SetHeight(int32_t Value) override;  // raises EInvalidGraphicOperation

    void Assign(const TPersistent* Source) override;
    void Draw(TCanvas& Canvas, const TRect& Rect) override;
    void LoadFromStream(TStream& Stream) override;  // ICO; the largest, deepest image
    void SaveToStream(TStream& Stream) override;    // the ICO data as read
    std::unique_ptr<TGraphic> NewOfSameClass() const override;

    /// The chosen image as 32 bits B, G, R, A (A 0 where the mask is set), or nullptr.
    const TBitmapImage* Image() const { return FImage.get(); }

private:
    std::shared_ptr<TBitmapImage> FImage;
    std::shared_ptr<std::vector<uint8_t>> FData;
};

}  // namespace quenlix
