#pragma once
// Pictures between the framework and Qt: a TBitmap as a QImage and back, pixel
// for pixel, so a Qt program can run the control's exact pixel operations on
// its own images.
//
// Formats that map without loss:
//   pf32bit (afIgnored)   <-> Format_RGB32
//   pf32bit (afDefined)   <-> Format_ARGB32 (straight alpha)
//   pf24bit               <-> Format_BGR888 (Format_RGB888 comes in with red and blue swapped)
//   pf16bit / pf15bit     <-> Format_RGB16 / Format_RGB555
//   pf8bit with its table <-> Format_Indexed8 (Format_Grayscale8 comes in with a gray table)
//   pf1bit with its table <-> Format_Mono
//   pf4bit                 -> Format_Indexed8 with the same table
// Any other QImage format is converted with QImage::convertToFormat first (to
// ARGB32 where it has alpha, else RGB32; premultiplied alpha is divided out),
// as is an indexed image whose colour table is not opaque.
#include <QImage>
#include <memory>
#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/graphics/Bitmap.h"

namespace quenlix {

/// A copy of the bitmap's pixels; a null QImage for an empty bitmap.
QUENLIX_EXPORT QImage ToQImage(const TBitmap& Bitmap);
/// A new bitmap with a copy of the image's pixels; an empty one for a null image.
QUENLIX_EXPORT std::unique_ptr<TBitmap> FromQImage(const QImage& Image);

}  // namespace quenlix
