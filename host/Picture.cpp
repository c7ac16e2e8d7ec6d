/*
 * Reads a built-in picture's pixel size straight from its file header, without decoding anything.
 * A GIF gives its logical screen size, a BMP the width and height from its info header, and an ICO
 * its first directory entry; any other bytes, or a header too short to hold the size, give {0, 0}.
 */
#include "host/Picture.h"

#include <algorithm>
#include <cstdint>

namespace keystorm {
namespace {

std::uint32_t le16(std::span<const unsigned char> b, std::size_t at) {
  return b[at] | (b[at + 1] << 8);
}

std::int32_t le32(std::span<const unsigned char> b, std::size_t at) {
  return static_cast<std::int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                   (static_cast<std::uint32_t>(b[at + 3]) << 24));
}

bool starts_with(std::span<const unsigned char> b, std::string_view magic) {
  return b.size() >= magic.size() &&
         std::equal(magic.begin(), magic.end(), b.begin(),
                    [](char c, unsigned char u) { return static_cast<unsigned char>(c) == u; });
}

}  // namespace

PixelSize picture_size(std::span<const unsigned char> b) {
  if (starts_with(b, "GIF8") && b.size() >= 10) {
    return {static_cast<int>(le16(b, 6)), static_cast<int>(le16(b, 8))};
  }
  if (starts_with(b, "BM") && b.size() >= 26) {
    const std::int32_t h = le32(b, 22);
    // A negative BMP height marks rows stored top-down; the size is its magnitude either way.
    return {le32(b, 18), h < 0 ? -h : h};
  }
  // ICO test: reserved word 0, type 1, at least one image, and 22 bytes, which is the 6-byte
  // header plus one 16-byte entry.
  if (b.size() >= 22 && le16(b, 0) == 0 && le16(b, 2) == 1 && le16(b, 4) >= 1) {
    // ICO directory entry: 0 stands for 256.
    return {b[6] == 0 ? 256 : b[6], b[7] == 0 ? 256 : b[7]};
  }
  return {};
}

}  // namespace keystorm
