#pragma once

namespace quenlix {

// The direction of a quarter turn, as the picture is seen (top row up).
enum class TRotation { Clockwise, CounterClockwise };

}  // namespace quenlix
