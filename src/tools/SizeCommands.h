#pragma once
// The tool's size commands: thumbnail (a sized load), resize and crop (the
// control's Resize and Crop on the loaded picture).
#include <cstdint>
#include <memory>
#include <string>

#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Types.h"
#include "tools/ToolCommandLine.h"

namespace quenlix {
class TQuenlix;
}

// What resize makes of a Width x Height picture: the size it is resampled to,
// then, with --crop, the part of that kept (else the whole).
struct TResizePlan {
    int32_t Width = 0;
    int32_t Height = 0;
    quenlix::TRect Kept;
};
TResizePlan PlanResize(const TToolRequest& Request, int32_t Width, int32_t Height);

// The resize and crop commands on the control's picture.
void ResizePicture(const TToolRequest& Request, quenlix::TQuenlix& Control);
void CropPicture(const TToolRequest& Request, quenlix::TQuenlix& Control);

// The input loaded at its thumbnail's size (TPicture's sized load), upright
// and in sRGB unless the request keeps them as stored; a drawing (icon,
// metafile) is drawn on white at its size first. Raises the loader's error.
std::unique_ptr<quenlix::TBitmap> LoadThumbnail(const TToolRequest& Request, const std::string& Input);
