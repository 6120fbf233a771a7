/*
 * Converts rectangles and strings between the framework and Qt by value, with strings passing as
 * UTF-8.
 */
#pragma once
// Conversions between the framework's types and Qt's.
#include <QRect>
#include <QString>
#include <string>

#include "quenlix/framework/graphics/Types.h"

namespace quenlix {

inline QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }
// Adds the width since QRect::right() is one less: left 2, width 3 gives Right 5.
inline TRect ToTRect(const QRect& R) { return {R.left(), R.top(), R.left() + R.width(), R.top() + R.height()}; }
inline QString ToQString(const std::string& Text) { return QString::fromStdString(Text); }
inline std::string ToStdString(const QString& Text) { return Text.toStdString(); }

}  // namespace quenlix
