#include "QuenlixClass.h"

#include <memory>

#include "framework/classes/Exceptions.h"
#include "framework/classes/Properties.h"
#include "framework/controls/ControlClasses.h"
#include "framework/graphics/Picture.h"
#include "quenlix/jpeg/JPEGBitmap.h"
#include "quenlix/control/Quenlix.h"

namespace {

// Interval100 properties: a resource value outside 0..100 is an error, not clamped.
std::function<void(TQuenlix&, int32_t)> Interval(void (TQuenlix::*Setter)(Interval100), const char* Name) {
    return [Setter, Name](TQuenlix& Q, int32_t Value) {
        if (Value < 0 || Value > 100) throw ERangeError(std::string(Name) + " must lie between 0 and 100");
        (Q.*Setter)(static_cast<Interval100>(Value));
    };
}

}  // namespace

void RegisterQuenlixClasses() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterControlClasses();
    TPicture::RegisterFileFormat("jpg", "JPEG", [] { return std::make_unique<TJPEGBitmap>(); });
    TClassRegistry::Register<TQuenlix>("TQuenlix", "TGraphicControl")
        .Creatable()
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
        .Integer("Smoothing", Interval(&TQuenlix::SetSmoothing, "Smoothing"))
        .Boolean("Transparent", &TQuenlix::SetTransparent);
}
