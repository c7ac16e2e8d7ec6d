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

// size x size: a magenta capital T with a black drop shadow, transparent elsewhere. The shapes
// are laid out on the 32 x 32 grid of the window icon and placed at each size on whole pixels, so
// every size is drawn sharp, not scaled from another; 32 gives the window icon itself.
Icon WindowIcon(int size = 32);

// The sizes of the desktop icons (hicolor theme): 16 to 256 pixels.
inline constexpr int kDesktopIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// size x size, opaque: the window icon's T drawn at t_size (a multiple of 32, so that it stays
// sharp) in the middle of a white square. A launcher that cuts icons to a circle or a rounded
// square (a web app's maskable icon, the home screen's touch icon) keeps the whole T: it lies
// inside the middle circle of 80 % of the width that such a cut always leaves.
Icon TileIcon(int size, int t_size);

// The web app's icons, in the page's folder: the window icon at 192 and 512 pixels, and the tiles.
struct WebIconFile {
  const char* name;
  int size;
  int t_size;  // 0: the window icon at that size, transparent around the T
};
inline constexpr WebIconFile kWebIcons[] = {
    {"icon-192.png", 192, 0},
    {"icon-512.png", 512, 0},
    {"icon-maskable.png", 512, 256},
    {"apple-touch-icon.png", 180, 96},
};

}  // namespace keystorm::artgen
