// Letter outlines read from a font file, flattened into closed polygons.
#pragma once

#include <string>
#include <vector>

namespace keystorm::artgen {

struct Vec {
  double x = 0;
  double y = 0;
};

// One closed contour: the last point joins the first. Font units, y pointing up.
using Contour = std::vector<Vec>;

struct Outline {
  std::vector<Contour> contours;
};

class FontFile {
 public:
  // Throws std::runtime_error with a readable message when the font cannot be opened.
  explicit FontFile(const std::string& path);
  ~FontFile();
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

  // The unhinted outline of one character, curves cut into short straight pieces.
  Outline Glyph(char32_t ch) const;

 private:
  struct Impl;
  Impl* impl_;
};

// A geometric Q: the font's O with a straight tail crossing the bowl's lower right, so that the
// letter keeps the O's circle inside a box no taller than the O's.
Outline GeometricQ(const Outline& o);

}  // namespace keystorm::artgen
