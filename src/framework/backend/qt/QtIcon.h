#pragma once
// The framework's icon as a Qt icon (for window icons).
#include <QIcon>

class TIcon;

QIcon ToQIcon(const TIcon& Icon);
