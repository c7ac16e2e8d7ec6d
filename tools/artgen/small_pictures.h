// The finish marker and the window icon, drawn from their row tables.
#pragma once

#include <vector>

#include "picture_files.h"

namespace keystorm::artgen {

// 23 x 21: a downward orange-and-brown triangle under a black top row, on black.
RgbPicture FinishMarker();

struct Icon {
  RgbPicture colour;
  std::vector<bool> opaque;
};

// 32 x 32: a magenta capital T with a black drop shadow, transparent elsewhere.
Icon WindowIcon();

}  // namespace keystorm::artgen
