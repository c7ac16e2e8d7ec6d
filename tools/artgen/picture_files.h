// Writers for the stored formats: key pictures (GIF), finish marker (BMP), icon (ICO), and the
// desktop icons (PNG).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "key_picture.h"

namespace keystorm::artgen {

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row by row from the top
};

// GIF89a, one interlaced frame, the shared 256-colour table, index 1 transparent.
void WriteKeyGif(const std::string& path, const IndexedPicture& picture,
                 const std::array<Rgb, 256>& palette);

// Uncompressed 24-bit Windows bitmap.
void WriteBmp(const std::string& path, const RgbPicture& picture);

// One 24-bit image with a 1-bit mask; `opaque` has one entry per pixel, row by row.
void WriteIco(const std::string& path, const RgbPicture& picture, const std::vector<bool>& opaque);

// 8-bit RGBA PNG, each pixel fully opaque or fully transparent; no time stamp or other chunk that
// would change from run to run.
void WritePng(const std::string& path, const RgbPicture& picture, const std::vector<bool>& opaque);

}  // namespace keystorm::artgen
