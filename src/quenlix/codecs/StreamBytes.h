#pragma once
// The rest of a stream, from its position to its end, in memory: for the
// libraries that want the whole file at once (WebP) or seek in it (TIFF).
#include <cstdint>
#include <vector>

#include "quenlix/framework/classes/Stream.h"

namespace quenlix {

std::vector<uint8_t> ReadRemainingBytes(TStream& Stream);

}  // namespace quenlix
