#pragma once
/// \file
/// Everything a program needs to show and change pictures with the control:
/// `TQuenlix`, its pixel operations on a bitmap without a control, pictures,
/// bitmaps, canvases, streams, `TJPEGBitmap`, the photo settings (orientation
/// and colour profiles), the limits on what a picture may cost
/// (`TPictureLimits`, `TJpegLimits`), where libjpeg's messages go, the screen
/// object, the exceptions and the version. Every name is in `namespace quenlix`.
/// No Qt: a program that opens windows adds the form and application headers
/// and the Qt backend's.
///
/// Safe beside <X11/Xlib.h> and <X11/Xmd.h> in either order; Qt's own headers
/// must come before X11's, as Qt requires.
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/controls/Screen.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Canvas.h"
#include "quenlix/framework/graphics/Color.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/framework/graphics/PictureLimits.h"
#include "quenlix/Version.h"
#include "quenlix/control/BitmapOperations.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/control/Resize.h"
#include "quenlix/jpeg/EJPEGError.h"
#include "quenlix/jpeg/JPEGBitmap.h"
#include "quenlix/jpeg/JpegLimits.h"
#include "quenlix/jpeg/JpegMessages.h"
#include "quenlix/metadata/PhotoSettings.h"

namespace quenlix {


}  // namespace quenlix
