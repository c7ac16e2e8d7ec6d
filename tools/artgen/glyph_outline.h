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

// Pointed tips: each flat end of a stroke pair at the top (top = true) or the bottom of the
// letter, where the two strokes' outer edges lean towards each other, becomes one point where the
// edges meet. `reach` says how far towards the meeting point the tip moves: 0 keeps the letter's
// height (the edges bend to meet on the old line), 1 runs them on straight to where they cross.
// `keep` is the share of the flat end's width left at the tip: 0 for a point.
Outline PointedTips(const Outline& glyph, bool top, double reach, double keep);

// Deeper notches: each corner that hangs between two points on the letter's top line (the inside
// of a V) comes down to `share` of its height above the bottom, so the strokes part lower.
Outline DeeperNotches(const Outline& glyph, double share);

// A geometric C: a ring as heavy as the font's O, circular in a picture of `aspect` = width /
// height (less its margins), opened on the right by two cuts along radii so that it is exactly
// that wide.
Outline GeometricC(const Outline& o, double aspect);

}  // namespace keystorm::artgen
