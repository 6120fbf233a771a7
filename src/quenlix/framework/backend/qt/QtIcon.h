#pragma once
// The framework's icon as a Qt icon (for window icons).
#include <QIcon>

namespace quenlix {

class TIcon;

QIcon ToQIcon(const TIcon& Icon);

}  // namespace quenlix
