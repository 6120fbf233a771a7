#include "quenlix/framework/backend/qt/QtIcon.h"

#include <QImage>
#include <QPixmap>

#include "quenlix/framework/graphics/Icon.h"

namespace quenlix {

QIcon ToQIcon(const TIcon& Icon) {
    const TBitmapImage* image = Icon.Image();
    if (image == nullptr || image->Width() <= 0 || image->Height() <= 0) return {};
    // B, G, R, A rows: Format_ARGB32 on this byte order; copied, since the icon's
    // image is shared and may go.
    const QImage wrapped(image->Bits(), image->Width(), image->Height(), image->Stride(), QImage::Format_ARGB32);
    return QIcon(QPixmap::fromImage(wrapped.copy()));
}

}  // namespace quenlix
