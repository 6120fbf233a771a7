#pragma once
// How many items a HEIF file's meta box declares, read from its iinf box
// before libheif sees the file: libheif 1.15 takes time that grows with the
// square of the item count as it reads the boxes (seconds for a few thousand).
#include <cstdint>

#include "quenlix/framework/classes/Stream.h"

namespace quenlix {

// The most items a file may declare. A phone's photo has a few dozen (grid
// tiles, thumbnail, depth map, metadata).
constexpr uint32_t MaxHeifItems = 1000;

// The iinf box's entry count of the file that starts at the stream's position
// (only box headers and the count are read, the stream is left where it was);
// 0 when the file has no meta or iinf box where they belong, or they are cut
// short (libheif then reports what is wrong).
uint32_t HeifItemCount(TStream& Stream);

}  // namespace quenlix
