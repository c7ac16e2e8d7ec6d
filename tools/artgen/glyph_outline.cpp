/*
 * Turns a font's letters into straight-edged polygons and reshapes them. FontFile owns a FreeType
 * library and face through Impl, which are created together in the constructor and released in the
 * destructor. Glyph loads one unscaled, unhinted outline and walks it with FT_Outline_Decompose,
 * whose four callbacks feed a Builder that cuts each curve into kCurvePieces straight pieces. The
 * free functions then work on Outline values in font units: PointedTips and DeeperNotches move
 * points on the letter's top or bottom line, GeometricC builds a new ring from the O's weight, and
 * GeometricQ adds a tail contour to the O.
 */
#include "glyph_outline.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace keystorm::artgen {
namespace {

// Fixed subdivision keeps the polygons identical from run to run.
constexpr int kCurvePieces = 24;

// Collects contours while FreeType walks the outline; pen is the last point added, which the curve
// callbacks take as each curve's start.
struct Builder {
  Outline outline;
  Vec pen;

  // Each move_to opens a new contour; LineTo appends to the last contour, so it relies on a Start
  // having run first.
  void Start(Vec p) {
    outline.contours.emplace_back();
    outline.contours.back().push_back(p);
    pen = p;
  }
  void LineTo(Vec p) {
    outline.contours.back().push_back(p);
    pen = p;
  }
};

Vec ToVec(const FT_Vector* v) {
  return {static_cast<double>(v->x), static_cast<double>(v->y)};
}

// FreeType hands back the user pointer that Glyph passed to FT_Outline_Decompose, which is a
// Builder.
Builder& AsBuilder(void* user) {
  return *static_cast<Builder*>(user);
}

// Returning 0 lets FT_Outline_Decompose go on to the next segment.
int MoveTo(const FT_Vector* to, void* user) {
  AsBuilder(user).Start(ToVec(to));
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  AsBuilder(user).LineTo(ToVec(to));
  return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  Builder& b = AsBuilder(user);
  const Vec p0 = b.pen;
  const Vec p1 = ToVec(control);
  const Vec p2 = ToVec(to);
  // Samples the quadratic Bezier at t = 1/24 up to 1; t = 0 is skipped because the pen point is
  // already in the contour, and t = 1 lands exactly on `to`.
  for (int i = 1; i <= kCurvePieces; ++i) {
    const double t = static_cast<double>(i) / kCurvePieces;
    const double u = 1 - t;
    b.LineTo({u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x,
              u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
  }
  return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  Builder& b = AsBuilder(user);
  const Vec p0 = b.pen;
  const Vec p1 = ToVec(c1);
  const Vec p2 = ToVec(c2);
  const Vec p3 = ToVec(to);
  // The same sampling for a cubic Bezier; the four weights a, b1, b2 and c add up to 1 for every
  // t.
  for (int i = 1; i <= kCurvePieces; ++i) {
    const double t = static_cast<double>(i) / kCurvePieces;
    const double u = 1 - t;
    const double a = u * u * u;
    const double b1 = 3 * u * u * t;
    const double b2 = 3 * u * t * t;
    const double c = t * t * t;
    b.LineTo(
        {a * p0.x + b1 * p1.x + b2 * p2.x + c * p3.x, a * p0.y + b1 * p1.y + b2 * p2.y + c * p3.y});
  }
  return 0;
}

// Shoelace formula over the closed contour, wrapping the last point to the first; the sign gives
// the winding direction. For example, (0,0), (1,0), (1,1), (0,1) gives +1.
double SignedArea(const Contour& c) {
  double area = 0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const Vec& a = c[i];
    const Vec& b = c[(i + 1) % c.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area / 2;
}

}  // namespace

struct FontFile::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

FontFile::FontFile(const std::string& path) : impl_(new Impl) {
  // On either failure the constructor throws, so the destructor never runs, and Impl and the
  // library must be released here.
  if (FT_Init_FreeType(&impl_->library) != 0) {
    delete impl_;
    throw std::runtime_error("cannot start FreeType");
  }
  if (FT_New_Face(impl_->library, path.c_str(), 0, &impl_->face) != 0) {
    FT_Done_FreeType(impl_->library);
    delete impl_;
    throw std::runtime_error("cannot open font " + path);
  }
}

FontFile::~FontFile() {
  FT_Done_Face(impl_->face);
  FT_Done_FreeType(impl_->library);
  delete impl_;
}

Outline FontFile::Glyph(char32_t ch) const {
  const FT_UInt index = FT_Get_Char_Index(impl_->face, ch);
  // Index 0 is FreeType's missing-glyph index, so a character the font lacks is rejected;
  // FT_LOAD_NO_SCALE keeps coordinates in font units.
  if (index == 0 ||
      FT_Load_Glyph(impl_->face, index,
                    FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      impl_->face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
    throw std::runtime_error("the font has no outline for letter " +
                             std::string(1, static_cast<char>(ch)));
  }
  FT_Outline_Funcs funcs{};
  funcs.move_to = MoveTo;
  funcs.line_to = LineTo;
  funcs.conic_to = ConicTo;
  funcs.cubic_to = CubicTo;
  Builder builder;
  if (FT_Outline_Decompose(&impl_->face->glyph->outline, &funcs, &builder) != 0) {
    throw std::runtime_error("cannot read the outline of letter " +
                             std::string(1, static_cast<char>(ch)));
  }
  // A contour that returns to its start point repeats it; drop the copy.
  for (Contour& c : builder.outline.contours) {
    // Only the last point is compared with the first, by exact equality, and a one-point contour
    // is left alone.
    if (c.size() > 1 && c.front().x == c.back().x && c.front().y == c.back().y) c.pop_back();
  }
  return builder.outline;
}

Outline PointedTips(const Outline& glyph, bool top, double reach, double keep) {
  double extreme = top ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
  for (const Contour& c : glyph.contours) {
    for (const Vec& p : c) extreme = top ? std::max(extreme, p.y) : std::min(extreme, p.y);
  }
  Outline out;
  for (const Contour& c : glyph.contours) {
    const std::size_t n = c.size();
    std::vector<bool> drop(n, false);
    std::vector<std::pair<std::size_t, Vec>> tips;  // replaces the point at this index
    // Four points are needed so that pa, a, b and pb are distinct.
    for (std::size_t i = 0; n >= 4 && i < n; ++i) {
      const Vec& a = c[i];
      const Vec& b = c[(i + 1) % n];
      if (a.y != extreme || b.y != extreme || a.x == b.x) continue;
      // The edges into a and out of b, run on past the flat end.
      const Vec& pa = c[(i + n - 1) % n];
      const Vec& pb = c[(i + 2) % n];
      const Vec da{a.x - pa.x, a.y - pa.y}, db{b.x - pb.x, b.y - pb.y};
      const double den = da.x * db.y - da.y * db.x;
      if (den == 0) continue;
      // a + t da = b + u db
      const double t = ((b.x - a.x) * db.y - (b.y - a.y) * db.x) / den;
      const double u = ((b.x - a.x) * da.y - (b.y - a.y) * da.x) / den;
      if (t <= 0 || u <= 0) continue;  // the edges spread apart: a stroke's end, not a tip
      const Vec cross{a.x + t * da.x, a.y + t * da.y};
      // A crossing on the near side of the line would pull the tip into the letter, so that flat
      // end is skipped.
      if (top ? cross.y <= extreme : cross.y >= extreme) continue;
      const double y = extreme + reach * (cross.y - extreme);
      const double half = keep * (b.x - a.x) / 2;  // signed: the flat end's own direction
      // With keep 0 both ends meet in one point: it replaces a, and b is dropped from the contour.
      if (half == 0) {
        tips.push_back({i, {cross.x, y}});
        drop[(i + 1) % n] = true;
      } else {
        tips.push_back({i, {cross.x - half, y}});
        tips.push_back({(i + 1) % n, {cross.x + half, y}});
      }
    }
    Contour sharp;
    for (std::size_t i = 0; i < n; ++i) {
      if (drop[i]) continue;
      const auto tip =
          std::find_if(tips.begin(), tips.end(), [i](const auto& t) { return t.first == i; });
      sharp.push_back(tip == tips.end() ? c[i] : tip->second);
    }
    out.contours.push_back(sharp);
  }
  return out;
}

// A point is a notch when both neighbours lie on the top line and it sits below that line.
// Example: bottom 0, top 700, a notch at 300 and share 0.5 give 150.
Outline DeeperNotches(const Outline& glyph, double share) {
  double bottom = std::numeric_limits<double>::max(), top = -bottom;
  for (const Contour& c : glyph.contours) {
    for (const Vec& p : c) bottom = std::min(bottom, p.y), top = std::max(top, p.y);
  }
  Outline out = glyph;
  for (Contour& c : out.contours) {
    const std::size_t n = c.size();
    // Neighbours are read from the unchanged copy, so a moved point cannot alter the test for the
    // next one.
    const Contour old = c;
    for (std::size_t i = 0; i < n; ++i) {
      const Vec& before = old[(i + n - 1) % n];
      const Vec& after = old[(i + 1) % n];
      if (before.y == top && after.y == top && old[i].y < top)
        c[i].y = bottom + share * (old[i].y - bottom);
    }
  }
  return out;
}

// Builds a new contour of radius 1000 rather than reshaping o; only the width ratio of the two
// largest contours comes from the font.
Outline GeometricC(const Outline& o, double aspect) {
  std::vector<const Contour*> by_size;
  for (const Contour& c : o.contours) by_size.push_back(&c);
  std::sort(by_size.begin(), by_size.end(), [](const Contour* a, const Contour* b) {
    return std::abs(SignedArea(*a)) > std::abs(SignedArea(*b));
  });
  if (by_size.size() < 2) throw std::runtime_error("the font's O has no counter");
  auto span = [](const Contour& c) {
    double lo = std::numeric_limits<double>::max(), hi = -lo;
    for (const Vec& p : c) {
      lo = std::min(lo, p.x);
      hi = std::max(hi, p.x);
    }
    return hi - lo;
  };
  // The O's weight: its counter's share of its width.
  const double inner = span(*by_size[1]) / span(*by_size[0]);
  constexpr double kRadius = 1000;
  const double r = kRadius * inner;
  // Width from the left of the ring to the ends of the outer arc: R (1 + cos angle).
  const double cosine = std::clamp(2 * aspect - 1, -1.0, 1.0);
  const double open = std::acos(cosine);
  constexpr double kPi = 3.14159265358979323846;
  constexpr int kPieces = 96;
  Contour c;
  // The outer arc runs counter-clockwise from open to 2π minus open, then the inner arc returns,
  // so one closed contour draws the ring and its two cuts become straight joins.
  for (int i = 0; i <= kPieces; ++i) {  // outer arc, over the top and round the left
    const double a = open + (2 * kPi - 2 * open) * i / kPieces;
    c.push_back({kRadius * std::cos(a), kRadius * std::sin(a)});
  }
  for (int i = 0; i <= kPieces; ++i) {  // inner arc, back the same way
    const double a = 2 * kPi - open - (2 * kPi - 2 * open) * i / kPieces;
    c.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return Outline{{c}};
}

Outline GeometricQ(const Outline& o) {
  // The outer ring is the contour with the largest area; the counter is the next.
  std::vector<const Contour*> by_size;
  for (const Contour& c : o.contours) by_size.push_back(&c);
  std::sort(by_size.begin(), by_size.end(), [](const Contour* a, const Contour* b) {
    return std::abs(SignedArea(*a)) > std::abs(SignedArea(*b));
  });
  if (by_size.size() < 2) throw std::runtime_error("the font's O has no counter");
  auto width = [](const Contour& c) {
    double lo = std::numeric_limits<double>::max(), hi = -lo;
    for (const Vec& p : c) {
      lo = std::min(lo, p.x);
      hi = std::max(hi, p.x);
    }
    return std::pair{lo, hi};
  };
  const auto [left, right] = width(*by_size[0]);
  const auto [inner_left, inner_right] = width(*by_size[1]);
  double bottom = std::numeric_limits<double>::max(), top = -bottom;
  for (const Vec& p : *by_size[0]) {
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
  }
  const Vec centre{(left + right) / 2, (bottom + top) / 2};
  const double radius = (right - left) / 2;
  // The ring's thickness averaged over both sides: an outer width of 1000 and a counter width of
  // 600 give 200.
  const double stroke = ((right - left) - (inner_right - inner_left)) / 2;

  // A bar at 45 degrees, from inside the counter to just past the ring's lower right.
  const double half = 0.42 * stroke;
  const double k = std::sqrt(0.5);
  const Vec along{k, -k};
  const Vec across{k, k};
  // Example: radius 500 puts `from` about 78 units and `to` about 431 units right of and below the
  // centre.
  const Vec from{centre.x + 0.22 * radius * along.x, centre.y + 0.22 * radius * along.y};
  const Vec to{centre.x + 1.22 * radius * along.x, centre.y + 1.22 * radius * along.y};
  Contour tail{{from.x + across.x * half, from.y + across.y * half},
               {from.x - across.x * half, from.y - across.y * half},
               {to.x - across.x * half, to.y - across.y * half},
               {to.x + across.x * half, to.y + across.y * half}};
  // Wind the bar like the outer ring so the two add up under the non-zero rule.
  if ((SignedArea(tail) > 0) != (SignedArea(*by_size[0]) > 0))
    std::reverse(tail.begin(), tail.end());

  Outline q = o;
  // The tail is added as a separate, overlapping contour, and the O's own contours are kept
  // unchanged.
  q.contours.push_back(tail);
  return q;
}

}  // namespace keystorm::artgen
