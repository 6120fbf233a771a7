#pragma once
/// \file
/// The frames of whatever graphic a picture holds: those of an animated GIF or
/// WebP bitmap, else none. For code that plays or converts any picture without
/// knowing its class.
#include <memory>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/graphics/Graphic.h"
#include "quenlix/animation/FrameSequence.h"

namespace quenlix {

/// The graphic's frames, or nullptr for a still picture (any other class, or
/// no graphic, too).
QUENLIX_EXPORT std::shared_ptr<const TFrameSequence> FramesOf(const TGraphic* Graphic);
/// Makes an animated bitmap a still picture of the frame it shows; any other
/// graphic is left as it is.
QUENLIX_EXPORT void DropFrames(TGraphic* Graphic);

}  // namespace quenlix
