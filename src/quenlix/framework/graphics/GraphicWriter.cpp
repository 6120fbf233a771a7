#include "quenlix/framework/graphics/GraphicWriter.h"

#include <typeinfo>

#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/BmpCodec.h"

namespace quenlix {

void WriteGraphicAs(TStream& Stream, const TGraphic& Graphic, const std::unique_ptr<TGraphic>& Writer,
                    const TSaveOptions& Options) {
    const auto* bitmap = dynamic_cast<const TBitmap*>(&Graphic);
    TBitmap drawn;
    if (bitmap == nullptr && dynamic_cast<TBitmap*>(Writer.get()) != nullptr) {
        // A drawing, not pixels: what it shows on white is what a bitmap format saves.
        drawn.SetSize(Graphic.Width(), Graphic.Height());
        drawn.Canvas()->StretchDraw({0, 0, Graphic.Width(), Graphic.Height()}, const_cast<TGraphic*>(&Graphic));
        bitmap = &drawn;
    }
    const TGraphic& source = bitmap != nullptr ? static_cast<const TGraphic&>(*bitmap) : Graphic;
    if (typeid(*Writer) == typeid(TBitmap)) {
        const TBitmapImage* image = bitmap != nullptr ? bitmap->Image() : nullptr;
        if (image != nullptr && !image->HasAlpha()) {
            // Row by row from the picture: a 24-bit copy of a large one would cost
            // three quarters of its size again.
            WriteBmp(Stream, *image, TBmpDepth::TwentyFour);
            return;
        }
        Writer->Assign(&source);
        // A plain bitmap file in 24 bits, as every reader takes it (the fourth
        // byte of the device format carries nothing).
        static_cast<TBitmap&>(*Writer).SetPixelFormat(pf24bit);
    } else {
        Writer->Assign(&source);
    }
    Writer->ApplySaveOptions(Options);
    Writer->SaveToStream(Stream);
}

void WriteGraphic(TStream& Stream, const TGraphic& Graphic, const TSaveOptions& Options) {
    const std::unique_ptr<TGraphic> copy = Graphic.NewOfSameClass();
    copy->Assign(&Graphic);
    copy->ApplySaveOptions(Options);
    copy->SaveToStream(Stream);
}

}  // namespace quenlix
