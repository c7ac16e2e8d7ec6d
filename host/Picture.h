// Built-in pictures.
//
// The pictures live inside the program as the bytes of their stored files (GIF, BMP, ICO); the
// build embeds them and find_asset() looks one up by its file name under assets/. A Picture is
// one screen's copy of such a file: images show it by pointer, so giving an image a picture
// shares it (nothing is decoded or copied), and two images show the same picture exactly when
// they hold the same pointer. Decoding into pixels is the drawing backend's business.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace keystorm {

struct Asset {
  std::string_view name;  // path under assets/, e.g. "keys/a.gif"
  std::span<const unsigned char> bytes;
};

// The built-in file with this name, or nullptr.
const Asset* find_asset(std::string_view name);

// Pixel size read from a GIF, BMP or ICO header; {0, 0} for anything else.
struct PixelSize {
  int width = 0, height = 0;
};
PixelSize picture_size(std::span<const unsigned char> bytes);

class Picture {
 public:
  explicit Picture(const Asset& asset) : m_asset(asset), m_size(picture_size(asset.bytes)) {}
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  const Asset& asset() const { return m_asset; }
  int width_px() const { return m_size.width; }
  int height_px() const { return m_size.height; }

 private:
  const Asset& m_asset;
  PixelSize m_size;
};

}  // namespace keystorm
