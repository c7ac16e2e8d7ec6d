#include "key_picture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace keystorm::artgen {
namespace {

// Palette layout: fixed bevel colours first, then the turquoise ramp from dark to bright.
constexpr int kBlack = 0;
constexpr int kWhite = 2;
constexpr int kDeepGreen = 3;  // #001000, the inner shade next to the black edge
constexpr int kRim = 4;        // #42DEF7, the thin reflection outside lower and right edges
constexpr int kRampFirst = 5;
constexpr int kRampLevels = 101;  // tone 0.00 to 1.00 in steps of 0.01

struct RampStop {
  double tone;
  Rgb colour;
};

// The four bright stops are the shades the letter mostly shows; below them the ramp falls
// towards near-black for the shading along the lower and right sides of the strokes.
constexpr RampStop kRamp[] = {
    {0.00, {16, 32, 34}},   {0.30, {46, 80, 84}},   {0.50, {62, 120, 124}}, {0.70, {49, 173, 156}},
    {0.80, {49, 189, 173}}, {0.90, {41, 214, 189}}, {1.00, {49, 231, 198}},
};

Rgb RampColour(double tone) {
  for (std::size_t i = 1; i < std::size(kRamp); ++i) {
    if (tone <= kRamp[i].tone + 1e-9) {
      const RampStop& lo = kRamp[i - 1];
      const RampStop& hi = kRamp[i];
      const double f = (tone - lo.tone) / (hi.tone - lo.tone);
      auto mix = [f](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::lround(a + (b - a) * f));
      };
      return {mix(lo.colour.r, hi.colour.r), mix(lo.colour.g, hi.colour.g),
              mix(lo.colour.b, hi.colour.b)};
    }
  }
  return kRamp[std::size(kRamp) - 1].colour;
}

std::uint8_t ToneIndex(double tone) {
  const long level = std::clamp(std::lround(tone * (kRampLevels - 1)), 0L, long{kRampLevels - 1});
  return static_cast<std::uint8_t>(kRampFirst + level);
}

// ---- Deterministic noise -------------------------------------------------------------------

std::uint32_t Mix(std::uint32_t h) {
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

double Hash01(int x, int y, std::uint32_t seed) {
  std::uint32_t h = Mix(seed + static_cast<std::uint32_t>(x) * 0x9E3779B9u);
  h = Mix(h + static_cast<std::uint32_t>(y) * 0x85EBCA6Bu);
  return (h >> 8) * (1.0 / 16777216.0);
}

double ValueNoise(double x, double y, std::uint32_t seed) {
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const int ix = static_cast<int>(fx);
  const int iy = static_cast<int>(fy);
  auto smooth = [](double t) { return t * t * (3 - 2 * t); };
  const double tx = smooth(x - fx);
  const double ty = smooth(y - fy);
  const double top = Hash01(ix, iy, seed) * (1 - tx) + Hash01(ix + 1, iy, seed) * tx;
  const double bottom = Hash01(ix, iy + 1, seed) * (1 - tx) + Hash01(ix + 1, iy + 1, seed) * tx;
  return top * (1 - ty) + bottom * ty;
}

// Fine blotches a few pixels across with single-pixel grain on top.
double Mottle(int x, int y, std::uint32_t seed) {
  const double px = x + 0.5;
  const double py = y + 0.5;
  return 0.55 * ValueNoise(px / 2.6, py / 2.6, seed) +
         0.30 * ValueNoise(px / 1.3, py / 1.3, seed + 17) + 0.15 * Hash01(x, y, seed + 31);
}

// ---- Geometry ------------------------------------------------------------------------------

struct Segment {
  Vec a;
  Vec b;
  bool lit = false;  // faces the light, which comes from the upper left
};

// Towards the light, in picture coordinates (y down): up and to the left, a little more up.
const Vec kLight = [] {
  const double len = std::hypot(1.0, 1.15);
  return Vec{-1.0 / len, -1.15 / len};
}();

int Winding(const std::vector<Segment>& segments, Vec p) {
  int winding = 0;
  for (const Segment& s : segments) {
    if (s.a.y <= p.y) {
      if (s.b.y > p.y && (s.b.x - s.a.x) * (p.y - s.a.y) - (p.x - s.a.x) * (s.b.y - s.a.y) > 0) {
        ++winding;
      }
    } else if (s.b.y <= p.y &&
               (s.b.x - s.a.x) * (p.y - s.a.y) - (p.x - s.a.x) * (s.b.y - s.a.y) < 0) {
      --winding;
    }
  }
  return winding;
}

double DistanceToSegment(Vec p, const Segment& s, Vec* nearest) {
  const double dx = s.b.x - s.a.x;
  const double dy = s.b.y - s.a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  *nearest = {s.a.x + t * dx, s.a.y + t * dy};
  return std::hypot(p.x - nearest->x, p.y - nearest->y);
}

// Placed outline: `outline` decides inside and outside; `edges` are the same boundary cut into
// short pieces, without the stretches that lie inside another contour (where a Q's tail crosses
// its bowl), for measuring how far a pixel is from the visible edge.
struct Shape {
  std::vector<Segment> outline;
  std::vector<Segment> edges;
};

constexpr double kEdgePiece = 0.25;  // pixels

Shape PlaceOutline(const Outline& glyph, const KeySize& size) {
  double x0 = std::numeric_limits<double>::max(), x1 = -x0, y0 = x0, y1 = -x0;
  for (const Contour& c : glyph.contours) {
    for (const Vec& p : c) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
  }
  if (!(x1 > x0 && y1 > y0)) throw std::runtime_error("empty outline");

  // One transparent pixel on the left and top; the last column and row are kept for the rim.
  const double left = 1.0, top = 1.0;
  const double right = size.width - 1.0, bottom = size.height - 1.0;
  auto map = [&](Vec f) {
    return Vec{left + (f.x - x0) * (right - left) / (x1 - x0),
               top + (y1 - f.y) * (bottom - top) / (y1 - y0)};
  };

  Shape shape;
  for (const Contour& c : glyph.contours) {
    for (std::size_t i = 0; i < c.size(); ++i) {
      const Segment s{map(c[i]), map(c[(i + 1) % c.size()])};
      if (s.a.x != s.b.x || s.a.y != s.b.y) shape.outline.push_back(s);
    }
  }
  for (const Segment& s : shape.outline) {
    const double dx = s.b.x - s.a.x;
    const double dy = s.b.y - s.a.y;
    const double len = std::hypot(dx, dy);
    const Vec normal{dy / len, -dx / len};
    const int pieces = std::max(1, static_cast<int>(std::ceil(len / kEdgePiece)));
    for (int i = 0; i < pieces; ++i) {
      const double t0 = static_cast<double>(i) / pieces;
      const double t1 = static_cast<double>(i + 1) / pieces;
      Segment piece{{s.a.x + dx * t0, s.a.y + dy * t0}, {s.a.x + dx * t1, s.a.y + dy * t1}};
      const Vec mid{(piece.a.x + piece.b.x) / 2, (piece.a.y + piece.b.y) / 2};
      const bool one_side =
          Winding(shape.outline, {mid.x + normal.x * 0.02, mid.y + normal.y * 0.02}) != 0;
      const bool other_side =
          Winding(shape.outline, {mid.x - normal.x * 0.02, mid.y - normal.y * 0.02}) != 0;
      if (one_side == other_side) continue;  // not on the boundary of the filled shape
      // Facing the light or not depends on which side is outside.
      const double facing = normal.x * kLight.x + normal.y * kLight.y;
      piece.lit = one_side ? facing < 0 : facing > 0;
      shape.edges.push_back(piece);
    }
  }
  return shape;
}

// Inside test on a finer grid, for checking that a straight path stays within the letter.
class FineMask {
 public:
  static constexpr int kScale = 4;

  FineMask(const std::vector<Segment>& segments, int width, int height)
      : width_(width * kScale), height_(height * kScale) {
    inside_.resize(static_cast<std::size_t>(width_ * height_));
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const Vec p{(x + 0.5) / kScale, (y + 0.5) / kScale};
        inside_[static_cast<std::size_t>(y * width_ + x)] = Winding(segments, p) != 0;
      }
    }
  }

  bool Inside(Vec p) const {
    const int x = static_cast<int>(std::floor(p.x * kScale));
    const int y = static_cast<int>(std::floor(p.y * kScale));
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    return inside_[static_cast<std::size_t>(y * width_ + x)];
  }

  // True when the path from `from` to `to` stays inside, apart from its last quarter pixel.
  bool PathInside(Vec from, Vec to) const {
    constexpr double kStep = 0.25;
    const double len = std::hypot(to.x - from.x, to.y - from.y);
    for (int i = 1; i * kStep < len - kStep; ++i) {
      const double t = i * kStep / len;
      if (!Inside({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t})) return false;
    }
    return true;
  }

 private:
  int width_;
  int height_;
  std::vector<bool> inside_;
};

// The shade inside the lower and right sides: it starts past the two dark edge pixels at
// kShadeDepth of the full tone and lightens over kShadeReach pixels.
constexpr double kShadeReach = 4.5;
constexpr double kShadeDepth = 0.12;
constexpr double kShadeCurve = 1.3;

// Shares of the letter's body, darkest blotches first, and the tones they get.
struct Band {
  double upto;  // share where the band ends
  double tone_from, tone_to;
};
constexpr Band kBands[] = {
    {0.15, 0.30, 0.70},                      // darker flecks
    {0.29, 0.70, 0.70},                      // #31AD9C
    {0.32, 0.70, 0.80}, {0.48, 0.80, 0.80},  // #31BDAD
    {0.51, 0.80, 0.90}, {0.71, 0.90, 0.90},  // #29D6BD
    {0.74, 0.90, 1.00}, {1.00, 1.00, 1.00},  // #31E7C6
};

}  // namespace

std::array<Rgb, 256> KeyPalette() {
  std::array<Rgb, 256> palette{};
  palette[kBlack] = {0, 0, 0};
  palette[kTransparentIndex] = {0xC0, 0xC0, 0xC0};
  palette[kWhite] = {0xFF, 0xFF, 0xFF};
  palette[kDeepGreen] = {0x00, 0x10, 0x00};
  palette[kRim] = {0x42, 0xDE, 0xF7};
  for (int level = 0; level < kRampLevels; ++level) {
    palette[kRampFirst + level] = RampColour(static_cast<double>(level) / (kRampLevels - 1));
  }
  return palette;
}

IndexedPicture DrawKey(const Outline& glyph, const KeySize& size) {
  const Shape shape = PlaceOutline(glyph, size);
  const FineMask fine(shape.outline, size.width, size.height);
  const std::uint32_t seed = 0x4B455953u + static_cast<std::uint32_t>(size.letter) * 7919u;
  const int w = size.width;
  const int h = size.height;
  auto at = [w](int x, int y) { return static_cast<std::size_t>(y * w + x); };

  std::vector<bool> inside(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) inside[at(x, y)] = Winding(shape.outline, {x + 0.5, y + 0.5}) != 0;
  }
  // The rim follows the outer edges only, not the insides of counters: find the ground that
  // reaches the picture's border.
  std::vector<bool> open_ground(inside.size());
  std::vector<std::pair<int, int>> todo;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && !inside[at(x, y)]) {
        open_ground[at(x, y)] = true;
        todo.emplace_back(x, y);
      }
    }
  }
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    constexpr int kDx[] = {1, -1, 0, 0};
    constexpr int kDy[] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      const int nx = x + kDx[k];
      const int ny = y + kDy[k];
      if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
      if (inside[at(nx, ny)] || open_ground[at(nx, ny)]) continue;
      open_ground[at(nx, ny)] = true;
      todo.emplace_back(nx, ny);
    }
  }

  // A rim pixel lies against the letter: a corner of an edge that only grazes a pixel leaves
  // it clear rather than as a speck standing apart.
  auto touches = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < w && ny < h && inside[at(nx, ny)]) return true;
      }
    }
    return false;
  };

  IndexedPicture pic{
      w, h, std::vector<std::uint8_t>(inside.size(), static_cast<std::uint8_t>(kTransparentIndex))};
  struct BodyPixel {
    int x, y;
    double shade_distance;
    double mottle;
  };
  std::vector<BodyPixel> body;
  struct Candidate {
    double distance;
    Vec point;
  };
  std::vector<Candidate> shadow_candidates;

  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Vec c{x + 0.5, y + 0.5};
      const bool in = inside[at(x, y)];
      double lit = std::numeric_limits<double>::max();
      double shadow = lit;
      shadow_candidates.clear();
      for (const Segment& s : shape.edges) {
        Vec q;
        const double d = DistanceToSegment(c, s, &q);
        if (s.lit) {
          lit = std::min(lit, d);
        } else {
          shadow = std::min(shadow, d);
          if (in && d < 2.0 + kShadeReach) shadow_candidates.push_back({d, q});
        }
      }
      std::uint8_t& out = pic.pixels[at(x, y)];
      if (!in) {
        if (open_ground[at(x, y)] && shadow < 1.0 && shadow < lit && touches(x, y)) out = kRim;
      } else if (lit < 1.0 && lit <= shadow) {
        out = kWhite;
      } else if (shadow < 1.0) {
        out = kBlack;
      } else if (shadow < 2.0) {
        out = kDeepGreen;
      } else {
        // The shade only counts for an edge of this stroke, not one across a gap.
        std::sort(shadow_candidates.begin(), shadow_candidates.end(),
                  [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
        double reach = std::numeric_limits<double>::max();
        for (const Candidate& cand : shadow_candidates) {
          if (fine.PathInside(c, cand.point)) {
            reach = cand.distance;
            break;
          }
        }
        body.push_back({x, y, reach, Mottle(x, y, seed)});
      }
    }
  }

  // Rank the blotches so each shade covers a set share of the letter, whatever its size.
  std::vector<std::size_t> order(body.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return body[a].mottle < body[b].mottle; });

  for (std::size_t rank = 0; rank < order.size(); ++rank) {
    const BodyPixel& p = body[order[rank]];
    const double share = (rank + 0.5) / static_cast<double>(order.size());
    double band_start = 0;
    double tone = 1.0;
    for (const Band& band : kBands) {
      if (share < band.upto) {
        const double f = (share - band_start) / (band.upto - band_start);
        tone = band.tone_from + (band.tone_to - band.tone_from) * f;
        break;
      }
      band_start = band.upto;
    }
    if (p.shade_distance < 2.0 + kShadeReach) {
      const double f = std::pow((p.shade_distance - 2.0) / kShadeReach, kShadeCurve);
      const double jitter = (Hash01(p.x, p.y, seed + 53) - 0.5) * 0.12;
      tone *= std::clamp(kShadeDepth + (1 - kShadeDepth) * f + jitter, 0.0, 1.0);
    }
    pic.pixels[at(p.x, p.y)] = ToneIndex(tone);
  }
  return pic;
}

}  // namespace keystorm::artgen
