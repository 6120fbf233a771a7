/*
 * Finds a graphic's frames by testing its class with dynamic_cast, which yields null for a null
 * pointer, so having no graphic needs no check. Another unrelated class with frames needs its own
 * line in both functions.
 */
#include "quenlix/animation/AnimatedGraphic.h"

#include "quenlix/codecs/GIFBitmap.h"
#include "quenlix/codecs/WebPBitmap.h"

namespace quenlix {

std::shared_ptr<const TFrameSequence> FramesOf(const TGraphic* Graphic) {
    if (const auto* gif = dynamic_cast<const TGIFBitmap*>(Graphic)) return gif->Frames();
    if (const auto* webp = dynamic_cast<const TWebPBitmap*>(Graphic)) return webp->Frames();
    return nullptr;
}

void DropFrames(TGraphic* Graphic) {
    if (auto* gif = dynamic_cast<TGIFBitmap*>(Graphic)) gif->DropFrames();
    if (auto* webp = dynamic_cast<TWebPBitmap*>(Graphic)) webp->DropFrames();
}

}  // namespace quenlix
