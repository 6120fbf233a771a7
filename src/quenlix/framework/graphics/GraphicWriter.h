#pragma once
// Saving a graphic in a format chosen by the caller: the graphic is converted
// through a new object of the class that writes the format, given the save
// options, and that object writes the stream. TPicture::SaveToFile's work.
#include <memory>

#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/graphics/Graphic.h"
#include "quenlix/framework/graphics/SaveOptions.h"

namespace quenlix {

/// Writes Graphic as a new graphic made by Writer would: converted by Assign
/// (an icon or a metafile first drawn on white), then ApplySaveOptions(Options)
/// and SaveToStream. A plain bitmap writer makes a 24-bit BMP file, a picture
/// with alpha composited over white. Graphic itself is not changed.
void WriteGraphicAs(TStream& Stream, const TGraphic& Graphic, const std::unique_ptr<TGraphic>& Writer,
                    const TSaveOptions& Options);
/// Writes Graphic in its own format, as its SaveToStream does, through a copy
/// that takes Options.
void WriteGraphic(TStream& Stream, const TGraphic& Graphic, const TSaveOptions& Options);

}  // namespace quenlix
