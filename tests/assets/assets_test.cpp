// Checks the committed pictures against the rules the game relies on: the stored formats byte by
// byte, the key pictures' sizes and look, and the exact pixels of the finish marker and icon.

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#ifdef KEYSTORM_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = KEYSTORM_ASSETS_DIR;

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int U16(const Bytes& b, std::size_t at) {
  return b.at(at) | b.at(at + 1) << 8;
}

std::int64_t U32(const Bytes& b, std::size_t at) {
  return static_cast<std::int64_t>(U16(b, at)) | static_cast<std::int64_t>(U16(b, at + 2)) << 16;
}

struct Rgb {
  int r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
  friend auto operator<=>(const Rgb&, const Rgb&) = default;
};

void PrintTo(const Rgb& c, std::ostream* os) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
  *os << text;
}

constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};
constexpr Rgb kBlack{0x00, 0x00, 0x00};
constexpr Rgb kDeepGreen{0x00, 0x10, 0x00};
constexpr Rgb kRim{0x42, 0xDE, 0xF7};

// ---- Key pictures ----------------------------------------------------------------------------

struct Key {
  char letter;
  int width;
  int height;
};

void PrintTo(const Key& k, std::ostream* os) {
  *os << k.letter;
}

constexpr Key kKeys[] = {
    {'A', 57, 58}, {'B', 44, 58}, {'C', 43, 58}, {'D', 49, 58}, {'E', 34, 58}, {'F', 34, 58},
    {'G', 58, 58}, {'H', 53, 57}, {'I', 18, 57}, {'J', 35, 57}, {'K', 51, 57}, {'L', 33, 57},
    {'M', 67, 57}, {'N', 56, 57}, {'O', 62, 60}, {'P', 43, 60}, {'Q', 63, 60}, {'R', 48, 60},
    {'S', 43, 60}, {'T', 41, 60}, {'U', 52, 60}, {'V', 57, 59}, {'W', 81, 59}, {'X', 57, 59},
    {'Y', 56, 57}, {'Z', 52, 59},
};

fs::path KeyFile(const fs::path& folder, char letter) {
  return folder / "keys" / (std::string(1, static_cast<char>(letter - 'A' + 'a')) + ".gif");
}

// What a walk over a GIF file's blocks found.
struct GifBlocks {
  std::string signature;
  int width = 0, height = 0;
  int screen_flags = 0;
  int background = 0;
  std::vector<Rgb> global_table;
  struct Extension {
    int label;
    Bytes first_block;
  };
  std::vector<Extension> extensions;
  struct Image {
    int left, top, width, height, flags;
  };
  std::vector<Image> images;
  bool ends_with_trailer = false;
};

// Walks the blocks; a truncated or unknown block fails the test through .at() or ADD_FAILURE.
GifBlocks WalkGif(const Bytes& b) {
  GifBlocks g;
  g.signature.assign(b.begin(), b.begin() + std::min<std::size_t>(6, b.size()));
  g.width = U16(b, 6);
  g.height = U16(b, 8);
  g.screen_flags = b.at(10);
  g.background = b.at(11);
  std::size_t at = 13;
  if (g.screen_flags & 0x80) {
    const int entries = 2 << (g.screen_flags & 7);
    for (int i = 0; i < entries; ++i, at += 3)
      g.global_table.push_back({b.at(at), b.at(at + 1), b.at(at + 2)});
  }
  auto skip_sub_blocks = [&](Bytes* first) {
    bool is_first = true;
    for (int size = b.at(at++); size != 0; size = b.at(at++)) {
      if (is_first && first) first->assign(b.begin() + at, b.begin() + at + size);
      is_first = false;
      at += size;
    }
  };
  while (at < b.size()) {
    const int introducer = b.at(at++);
    if (introducer == 0x3B) {
      g.ends_with_trailer = at == b.size();
      break;
    }
    if (introducer == 0x21) {
      GifBlocks::Extension e{b.at(at++), {}};
      skip_sub_blocks(&e.first_block);
      g.extensions.push_back(e);
    } else if (introducer == 0x2C) {
      GifBlocks::Image image{U16(b, at), U16(b, at + 2), U16(b, at + 4), U16(b, at + 6),
                             b.at(at + 8)};
      at += 9;
      if (image.flags & 0x80) at += 3 * (2 << (image.flags & 7));
      ++at;  // LZW minimum code size
      skip_sub_blocks(nullptr);
      g.images.push_back(image);
    } else {
      ADD_FAILURE() << "unknown block introducer " << introducer << " at byte " << at - 1;
      break;
    }
  }
  return g;
}

struct KeyPicture {
  int width = 0, height = 0;
  std::vector<std::optional<Rgb>> pixels;  // row by row; empty where transparent
  const std::optional<Rgb>& At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y * width + x)];
  }
  bool Opaque(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && At(x, y).has_value();
  }
};

KeyPicture DecodeKey(const fs::path& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.string().c_str(), &error);
  if (gif == nullptr) {
    ADD_FAILURE() << "giflib cannot open " << path << ": " << GifErrorString(error);
    return {};
  }
  std::unique_ptr<GifFileType, void (*)(GifFileType*)> closer(gif, [](GifFileType* g) {
    int ignored = 0;
    DGifCloseFile(g, &ignored);
  });
  if (DGifSlurp(gif) != GIF_OK || gif->ImageCount != 1 || gif->SColorMap == nullptr) {
    ADD_FAILURE() << "giflib cannot decode " << path;
    return {};
  }
  GraphicsControlBlock control{};
  DGifSavedExtensionToGCB(gif, 0, &control);
  const SavedImage& image = gif->SavedImages[0];  // giflib undoes the interlacing
  KeyPicture pic{image.ImageDesc.Width, image.ImageDesc.Height, {}};
  for (int i = 0; i < pic.width * pic.height; ++i) {
    const int index = image.RasterBits[i];
    if (index == control.TransparentColor) {
      pic.pixels.emplace_back();
    } else {
      const GifColorType& c = gif->SColorMap->Colors[index];
      pic.pixels.push_back(Rgb{c.Red, c.Green, c.Blue});
    }
  }
  return pic;
}

class KeyPictureTest : public ::testing::TestWithParam<Key> {};

TEST_P(KeyPictureTest, IsStoredAsOneInterlacedGif89aFrameWithColourOneTransparent) {
  const Key key = GetParam();
  const Bytes bytes = ReadFile(KeyFile(kAssets, key.letter));
  ASSERT_GT(bytes.size(), 13u + 768u) << "missing or truncated";
  const GifBlocks g = WalkGif(bytes);

  EXPECT_EQ(g.signature, "GIF89a");
  EXPECT_EQ(g.width, key.width);
  EXPECT_EQ(g.height, key.height);
  EXPECT_TRUE(g.screen_flags & 0x80) << "no global colour table";
  ASSERT_EQ(g.global_table.size(), 256u);
  EXPECT_EQ(g.global_table[1], (Rgb{0xC0, 0xC0, 0xC0}));
  EXPECT_EQ(g.background, 255);

  // The graphic control extension is the only extension: no animation, comment or application.
  ASSERT_EQ(g.extensions.size(), 1u);
  EXPECT_EQ(g.extensions[0].label, 0xF9);
  const Bytes& gce = g.extensions[0].first_block;
  ASSERT_EQ(gce.size(), 4u);
  EXPECT_EQ(gce[0] & 0x01, 1) << "transparency flag";
  EXPECT_EQ((gce[0] >> 2) & 0x07, 0) << "disposal";
  EXPECT_EQ(U16(gce, 1), 0) << "delay";
  EXPECT_EQ(gce[3], 1) << "transparent index";

  ASSERT_EQ(g.images.size(), 1u);
  const GifBlocks::Image& image = g.images[0];
  EXPECT_EQ(image.left, 0);
  EXPECT_EQ(image.top, 0);
  EXPECT_EQ(image.width, key.width);
  EXPECT_EQ(image.height, key.height);
  EXPECT_TRUE(image.flags & 0x40) << "not interlaced";
  EXPECT_FALSE(image.flags & 0x80) << "has a local colour table";
  EXPECT_TRUE(g.ends_with_trailer);
}

TEST_P(KeyPictureTest, ShowsABevelledTurquoiseLetterFillingThePicture) {
  const Key key = GetParam();
  const KeyPicture pic = DecodeKey(KeyFile(kAssets, key.letter));
  ASSERT_EQ(pic.width, key.width);
  ASSERT_EQ(pic.height, key.height);

  std::map<Rgb, int> counts;
  long sum[3] = {0, 0, 0};
  int opaque = 0;
  int left = pic.width, right = -1, top = pic.height, bottom = -1;
  for (int y = 0; y < pic.height; ++y) {
    for (int x = 0; x < pic.width; ++x) {
      if (!pic.Opaque(x, y)) continue;
      const Rgb c = *pic.At(x, y);
      ++counts[c];
      sum[0] += c.r;
      sum[1] += c.g;
      sum[2] += c.b;
      ++opaque;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  ASSERT_GT(opaque, 0);
  EXPECT_GE(counts.size(), 81u);
  EXPECT_LE(counts.size(), 123u);

  // A transparent margin of at most 4 pixels on every side.
  EXPECT_LE(left, 4);
  EXPECT_LE(top, 4);
  EXPECT_GE(right, pic.width - 5);
  EXPECT_GE(bottom, pic.height - 5);

  for (const Rgb& bevel : {kWhite, kBlack, kDeepGreen, kRim}) {
    EXPECT_GT(counts.count(bevel), 0u) << ::testing::PrintToString(bevel) << " missing";
  }
  // The texture's commonest shades, leaving out the bevel's own colours.
  std::vector<std::pair<int, Rgb>> texture;
  for (const auto& [colour, count] : counts) {
    if (colour != kWhite && colour != kBlack && colour != kDeepGreen && colour != kRim) {
      texture.emplace_back(count, colour);
    }
  }
  ASSERT_GE(texture.size(), 4u);
  std::partial_sort(texture.begin(), texture.begin() + 4, texture.end(),
                    [](const auto& a, const auto& b) { return a.first > b.first; });
  const std::set<Rgb> commonest{texture[0].second, texture[1].second, texture[2].second,
                                texture[3].second};
  EXPECT_EQ(commonest,
            (std::set<Rgb>{
                {0x31, 0xE7, 0xC6}, {0x29, 0xD6, 0xBD}, {0x31, 0xBD, 0xAD}, {0x31, 0xAD, 0x9C}}));
  const Rgb mean{static_cast<int>(sum[0] / opaque), static_cast<int>(sum[1] / opaque),
                 static_cast<int>(sum[2] / opaque)};
  EXPECT_NEAR(mean.r, 0x3C, 16) << ::testing::PrintToString(mean);
  EXPECT_NEAR(mean.g, 0x8F, 16) << ::testing::PrintToString(mean);
  EXPECT_NEAR(mean.b, 0x8D, 16) << ::testing::PrintToString(mean);

  // Lit from the upper left: the letter's top and left edges are mostly white highlight, its
  // bottom and right edges the cyan rim or, facing a counter, the dark shade. A picture stored
  // upside down, mirrored or with its interlaced rows out of order fails here.
  struct Side {
    const char* name;
    int dx, dy;
    std::set<Rgb> expected;
  };
  const Side sides[] = {{"top", 0, -1, {kWhite}},
                        {"left", -1, 0, {kWhite}},
                        {"bottom", 0, 1, {kRim, kBlack, kDeepGreen}},
                        {"right", 1, 0, {kRim, kBlack, kDeepGreen}}};
  for (const Side& side : sides) {
    int edge = 0, matching = 0;
    for (int y = 0; y < pic.height; ++y) {
      for (int x = 0; x < pic.width; ++x) {
        if (!pic.Opaque(x, y) || pic.Opaque(x + side.dx, y + side.dy)) continue;
        // Only where the edge runs along the side: a step of a slanted edge, such as the flank
        // of a pointed A or V, faces as much sideways as up or down.
        if (!pic.Opaque(x + side.dy, y + side.dx) || !pic.Opaque(x - side.dy, y - side.dx))
          continue;
        ++edge;
        matching += side.expected.count(*pic.At(x, y)) > 0;
      }
    }
    EXPECT_GE(matching * 10, edge * 6) << side.name << " edge: " << matching << " of " << edge;
  }
}

INSTANTIATE_TEST_SUITE_P(AToZ, KeyPictureTest, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(1, info.param.letter); });

#ifdef KEYSTORM_HAVE_FREETYPE
// A letter's shape: where its ink is, and the box round the ink.
struct Shape {
  int width = 0, height = 0;
  std::vector<bool> ink;  // row by row
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool At(double x, double y) const {
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    return ix >= 0 && iy >= 0 && ix < width && iy < height && ink[iy * width + ix];
  }
};

Shape MakeShape(int width, int height, std::vector<bool> ink) {
  Shape s{width, height, std::move(ink), width, height, -1, -1};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!s.ink[y * width + x]) continue;
      s.x0 = std::min(s.x0, x), s.y0 = std::min(s.y0, y);
      s.x1 = std::max(s.x1, x + 1), s.y1 = std::max(s.y1, y + 1);
    }
  }
  return s;
}

// A picture and a glyph on one grid: the glyph scaled to the picture's height, keeping its
// proportions, and centred on it.
struct Pair {
  int width = 0, height = 0;
  std::vector<bool> a, b;
};

Pair Overlay(const Shape& pic, const Shape& glyph) {
  Pair p{pic.x1 - pic.x0, pic.y1 - pic.y0, {}, {}};
  const double sx = double(glyph.x1 - glyph.x0) / p.width;
  const double sy = double(glyph.y1 - glyph.y0) / p.height;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      p.a.push_back(pic.At(pic.x0 + x + 0.5, pic.y0 + y + 0.5));
      p.b.push_back(glyph.At(glyph.x0 + (x + 0.5) * sx, glyph.y0 + (y + 0.5) * sy));
    }
  }
  return p;
}

// How far apart two outlines lie: the mean distance, in pixels, from each edge pixel of one to
// the nearest edge pixel of the other, both ways.
double OutlineDistance(const Pair& p) {
  auto edge = [&](const std::vector<bool>& ink) {
    std::vector<std::pair<int, int>> points;
    auto at = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < p.width && y < p.height && ink[y * p.width + x];
    };
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        if (at(x, y) && !(at(x - 1, y) && at(x + 1, y) && at(x, y - 1) && at(x, y + 1)))
          points.push_back({x, y});
      }
    }
    return points;
  };
  const auto ea = edge(p.a), eb = edge(p.b);
  if (ea.empty() || eb.empty()) return 1e9;
  auto mean_nearest = [](const auto& from, const auto& to) {
    double sum = 0;
    for (const auto& [x, y] : from) {
      int best = 1 << 30;
      for (const auto& [u, v] : to) best = std::min(best, (x - u) * (x - u) + (y - v) * (y - v));
      sum += std::sqrt(double(best));
    }
    return sum / double(from.size());
  };
  return (mean_nearest(ea, eb) + mean_nearest(eb, ea)) / 2;
}

// The 26 capitals of a font, each cut to the band from the baseline to the top of its H, as a
// key picture shows a letter; empty when the font is not installed.
std::map<char, Shape> Glyphs(const char* file) {
  std::map<char, Shape> glyphs;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return glyphs;
  FT_Face face = nullptr;
  if (FT_New_Face(library, file, 0, &face) == 0) {
    FT_Set_Pixel_Sizes(face, 0, 240);
    int cap = 0;
    if (FT_Load_Char(face, 'H', FT_LOAD_RENDER | FT_LOAD_NO_HINTING) == 0)
      cap = face->glyph->bitmap_top;
    for (char c = 'A'; cap > 0 && c <= 'Z'; ++c) {
      if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) continue;
      const FT_Bitmap& b = face->glyph->bitmap;
      const int top = face->glyph->bitmap_top;  // rows above the baseline
      std::vector<bool> ink(std::size_t(b.width) * b.rows);
      for (int y = 0; y < int(b.rows); ++y) {
        const int above = top - y;  // this row's height above the baseline
        for (int x = 0; x < int(b.width); ++x) {
          ink[y * b.width + x] = above > 0 && above <= cap && b.buffer[y * b.pitch + x] >= 128;
        }
      }
      glyphs[c] = MakeShape(int(b.width), int(b.rows), std::move(ink));
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return glyphs;
}

// Each picture shows its own letter: its outline, with the glyphs stretched to its box, lies
// nearer that letter's glyph in the font the pictures are drawn from than any other letter's.
// Our tips and C differ from the font's on purpose, and are still nearest their own letters.
TEST(KeyPictures, EachShowsItsOwnLetter) {
#ifdef KEYSTORM_ARTGEN_FONT
  const char* font = KEYSTORM_ARTGEN_FONT;
#else
  const char* font = "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Black.otf";
#endif
  const std::map<char, Shape> glyphs = Glyphs(font);
  if (glyphs.size() != 26) GTEST_SKIP() << "font not installed: " << font;
  {
    for (const Key& key : kKeys) {
      const KeyPicture pic = DecodeKey(KeyFile(kAssets, key.letter));
      std::vector<bool> opaque;
      for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) opaque.push_back(pic.Opaque(x, y));
      }
      const Shape shape = MakeShape(pic.width, pic.height, std::move(opaque));
      const double own = OutlineDistance(Overlay(shape, glyphs.at(key.letter)));
      char best = key.letter;
      double nearest_other = 1e9;
      for (const auto& [letter, glyph] : glyphs) {
        if (letter == key.letter) continue;
        const double d = OutlineDistance(Overlay(shape, glyph));
        if (d < nearest_other) nearest_other = d, best = letter;
      }
      EXPECT_LT(own, nearest_other) << key.letter << " looks more like " << best << " (" << own
                                    << " px against " << nearest_other << ") in " << font;
    }
  }
}
#endif

TEST(KeyPictures, LettersOfTheSameSizeStillDiffer) {
  for (const Key& a : kKeys) {
    for (const Key& b : kKeys) {
      if (a.letter < b.letter && a.width == b.width && a.height == b.height) {
        EXPECT_NE(DecodeKey(KeyFile(kAssets, a.letter)).pixels,
                  DecodeKey(KeyFile(kAssets, b.letter)).pixels)
            << a.letter << " and " << b.letter;
      }
    }
  }
}

// ---- Finish marker and icon ------------------------------------------------------------------

// The header fields of a BITMAPINFOHEADER at `at`.
void ExpectInfoHeader(const Bytes& b, std::size_t at, int width, int height) {
  EXPECT_EQ(U32(b, at), 40) << "header size";
  EXPECT_EQ(U32(b, at + 4), width);
  EXPECT_EQ(U32(b, at + 8), height);
  EXPECT_EQ(U16(b, at + 12), 1) << "planes";
  EXPECT_EQ(U16(b, at + 14), 24) << "bits per pixel";
  EXPECT_EQ(U32(b, at + 16), 0) << "compression";
}

// Colour of the pixel in 1-based `row` and `column` of a bottom-up 24-bit picture at `at`.
Rgb BottomUpPixel(const Bytes& b, std::size_t at, int width, int height, int row, int column) {
  const std::size_t stride = static_cast<std::size_t>(width * 3 + 3) / 4 * 4;
  const std::size_t p = at + static_cast<std::size_t>(height - row) * stride +
                        static_cast<std::size_t>(column - 1) * 3;
  return {b.at(p + 2), b.at(p + 1), b.at(p)};
}

TEST(FinishMarker, IsTheOrangeAndBrownTriangleUnderABlackRow) {
  constexpr int kWidth = 23, kHeight = 21;
  const Bytes b = ReadFile(kAssets / "finish.bmp");
  const std::size_t stride = 72;  // 23 * 3 bytes, padded to a multiple of 4
  ASSERT_EQ(b.size(), 54 + stride * kHeight);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(U32(b, 2), static_cast<std::int64_t>(b.size()));
  EXPECT_EQ(U32(b, 10), 54) << "pixel offset";
  ExpectInfoHeader(b, 14, kWidth, kHeight);

  // Rows 2 to 21: the triangle's width, centred on column 12, and its orange pixels on the left.
  constexpr int kWidths[] = {23, 21, 21, 19, 19, 17, 17, 15, 13, 13,
                             11, 11, 9,  7,  7,  5,  5,  3,  3,  1};
  constexpr int kOrange[] = {2, 1, 2, 1, 2, 1, 2, 2, 1, 2, 1, 2, 2, 1, 2, 1, 2, 1, 2, 1};
  for (int row = 1; row <= kHeight; ++row) {
    for (int column = 1; column <= kWidth; ++column) {
      Rgb expected = kBlack;
      if (row >= 2) {
        const int first = 12 - (kWidths[row - 2] - 1) / 2;
        const int last = 12 + (kWidths[row - 2] - 1) / 2;
        if (column >= first && column <= last) {
          expected =
              column - first < kOrange[row - 2] ? Rgb{0xFF, 0x80, 0x40} : Rgb{0x80, 0x40, 0x00};
        }
      }
      EXPECT_EQ(BottomUpPixel(b, 54, kWidth, kHeight, row, column), expected)
          << "row " << row << " column " << column;
    }
  }
}

TEST(WindowIcon, IsAMagentaTWithABlackDropShadow) {
  constexpr int kSize = 32;
  const Bytes b = ReadFile(kAssets / "icon.ico");
  const std::size_t colour_bytes = kSize * kSize * 3;
  const std::size_t mask_bytes = kSize * 4;
  ASSERT_EQ(b.size(), 6 + 16 + 40 + colour_bytes + mask_bytes);
  EXPECT_EQ(U16(b, 0), 0);
  EXPECT_EQ(U16(b, 2), 1) << "icon type";
  EXPECT_EQ(U16(b, 4), 1) << "image count";
  EXPECT_EQ(b[6], kSize);
  EXPECT_EQ(b[7], kSize);
  EXPECT_EQ(U16(b, 12), 24) << "directory bit count";
  EXPECT_EQ(U32(b, 14), static_cast<std::int64_t>(b.size() - 22)) << "image bytes";
  EXPECT_EQ(U32(b, 18), 22) << "image offset";
  ExpectInfoHeader(b, 22, kSize, 2 * kSize);  // height counts colour rows and mask rows

  auto on_t = [](int row, int column) {
    return (row >= 4 && row <= 7 && column >= 2 && column <= 30) ||
           (column >= 13 && column <= 17 && row >= 8 && row <= 30);
  };
  const std::size_t mask_at = 62 + colour_bytes;
  for (int row = 1; row <= kSize; ++row) {
    for (int column = 1; column <= kSize; ++column) {
      const bool t = on_t(row, column);
      const bool shadow = !t && on_t(row - 2, column - 2);
      const std::size_t mask_byte = mask_at + static_cast<std::size_t>(kSize - row) * 4 +
                                    static_cast<std::size_t>(column - 1) / 8;
      const bool transparent = (b.at(mask_byte) >> (7 - (column - 1) % 8)) & 1;
      EXPECT_EQ(transparent, !t && !shadow) << "mask, row " << row << " column " << column;
      const Rgb expected = t ? Rgb{0xB9, 0x00, 0x7A} : kBlack;
      EXPECT_EQ(BottomUpPixel(b, 62, kSize, kSize, row, column), expected)
          << "row " << row << " column " << column;
    }
  }
}

// ---- Desktop icons --------------------------------------------------------------------------

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr Rgb kMagenta{0xB9, 0x00, 0x7A};

fs::path IconFile(const fs::path& folder, int size) {
  const std::string square = std::to_string(size) + "x" + std::to_string(size);
  return folder / "icons" / "hicolor" / square / "apps" / "keystorm.png";
}

// A PNG's pixels, empty where fully transparent; a pixel neither opaque nor fully transparent
// fails the test.
KeyPicture DecodePng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.string().c_str())) {
    ADD_FAILURE() << "libpng cannot open " << path << ": " << image.message;
    return {};
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    ADD_FAILURE() << "libpng cannot decode " << path << ": " << image.message;
    return {};
  }
  KeyPicture pic{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    if (rgba[i + 3] == 0) {
      pic.pixels.emplace_back();
    } else {
      EXPECT_EQ(rgba[i + 3], 0xFF) << path << ": partly transparent pixel " << i / 4;
      pic.pixels.push_back(Rgb{rgba[i], rgba[i + 1], rgba[i + 2]});
    }
  }
  return pic;
}

bool operator==(const KeyPicture& a, const KeyPicture& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

TEST(DesktopIcons, AreTheWindowIconsTDrawnAtEachSize) {
  const KeyPicture at32 = DecodePng(IconFile(kAssets, 32));
  ASSERT_EQ(at32.width, 32);
  // The 32-pixel one is the window icon, pixel for pixel.
  const Bytes ico = ReadFile(kAssets / "icon.ico");
  const std::size_t mask_at = 62 + 32 * 32 * 3;
  for (int row = 1; row <= 32; ++row) {
    for (int column = 1; column <= 32; ++column) {
      const std::size_t mask_byte = mask_at + static_cast<std::size_t>(32 - row) * 4 +
                                    static_cast<std::size_t>(column - 1) / 8;
      const bool transparent = (ico.at(mask_byte) >> (7 - (column - 1) % 8)) & 1;
      const auto& png = at32.At(column - 1, row - 1);
      ASSERT_EQ(!png.has_value(), transparent) << "row " << row << " column " << column;
      if (png) {
        EXPECT_EQ(*png, BottomUpPixel(ico, 62, 32, 32, row, column));
      }
    }
  }
  for (int size : kIconSizes) {
    SCOPED_TRACE("size " + std::to_string(size));
    const KeyPicture icon = DecodePng(IconFile(kAssets, size));
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    int magenta = 0, shadow = 0;
    for (const auto& p : icon.pixels) {
      if (!p) continue;
      EXPECT_TRUE(*p == kMagenta || *p == kBlack) << ::testing::PrintToString(*p);
      (*p == kMagenta ? magenta : shadow) += 1;
    }
    // The T covers the same share of the icon at every size, within the rounding of its edges.
    const double share = double(magenta) / (size * size), expected = (29.0 * 4 + 5 * 23) / 1024;
    EXPECT_NEAR(share, expected, 0.25 * expected);
    EXPECT_GT(shadow, 0);
    // Where the size is a multiple of 32, every edge falls on the 32 grid: each pixel is the
    // window icon's pixel under it.
    if (size % 32 == 0) {
      const int k = size / 32;
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          ASSERT_EQ(icon.At(x, y), at32.At(x / k, y / k)) << "x " << x << " y " << y;
        }
      }
    }
  }
}

// ---- The web app's icons ------------------------------------------------------------------------

struct WebIcon {
  const char* name;
  int size;
  bool tile;  // opaque, for launchers that cut icons to a shape
};
constexpr WebIcon kWebIcons[] = {{"icon-192.png", 192, false},
                                 {"icon-512.png", 512, false},
                                 {"icon-maskable.png", 512, true},
                                 {"apple-touch-icon.png", 180, true}};

TEST(WebIcons, AreTheWindowIconOrItsTOnAWhiteTileThatAMaskKeepsWhole) {
  const KeyPicture at32 = DecodePng(IconFile(kAssets, 32));
  constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};
  for (const WebIcon& file : kWebIcons) {
    SCOPED_TRACE(file.name);
    const KeyPicture icon = DecodePng(kAssets / "web" / file.name);
    ASSERT_EQ(icon.width, file.size);
    ASSERT_EQ(icon.height, file.size);
    if (!file.tile) {
      const int k = file.size / 32;
      for (int y = 0; y < file.size; ++y) {
        for (int x = 0; x < file.size; ++x) {
          ASSERT_EQ(icon.At(x, y), at32.At(x / k, y / k)) << "x " << x << " y " << y;
        }
      }
      continue;
    }
    // Every pixel opaque; the T and its shadow inside the circle of 40 % of the width around the
    // middle, which a maskable icon's cut never reaches; white around them.
    int magenta = 0;
    const double middle = file.size / 2.0, radius = 0.4 * file.size;
    for (int y = 0; y < file.size; ++y) {
      for (int x = 0; x < file.size; ++x) {
        const auto& p = icon.At(x, y);
        ASSERT_TRUE(p.has_value()) << "transparent at x " << x << " y " << y;
        if (*p == kWhite) continue;
        ASSERT_TRUE(*p == kMagenta || *p == kBlack) << "x " << x << " y " << y;
        magenta += *p == kMagenta;
        const double dx = x + 0.5 - middle, dy = y + 0.5 - middle;
        EXPECT_LE(dx * dx + dy * dy, radius * radius)
            << "outside the safe circle: x " << x << " y " << y;
      }
    }
    // Large enough to read: the T covers about a quarter of its own square.
    EXPECT_GT(magenta, file.size * file.size / 50);
  }
}

// ---- Re-running the artwork tool -------------------------------------------------------------

TEST(Artgen, RedrawsTheCommittedFilesByteForByte) {
#ifndef KEYSTORM_ARTGEN
  GTEST_SKIP() << "artgen is not built (it needs FreeType and giflib)";
#else
  if (!fs::exists(KEYSTORM_ARTGEN_FONT))
    GTEST_SKIP() << "font not installed: " KEYSTORM_ARTGEN_FONT;
  const fs::path out = fs::temp_directory_path() / ("keystorm-artgen-" + std::to_string(getpid()));
  fs::remove_all(out);
  const std::string command = std::string("\"") + KEYSTORM_ARTGEN + "\" \"" + out.string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  std::vector<fs::path> files{"finish.bmp", "icon.ico"};
  for (const Key& key : kKeys) files.push_back(fs::relative(KeyFile(kAssets, key.letter), kAssets));
  for (const fs::path& file : files) {
    const Bytes drawn = ReadFile(out / file);
    EXPECT_FALSE(drawn.empty()) << file << " not written";
    EXPECT_TRUE(drawn == ReadFile(kAssets / file)) << file << " differs from the committed one";
  }
  // The desktop icons by their pixels: the bytes depend on zlib as well.
  for (int size : kIconSizes) {
    EXPECT_TRUE(DecodePng(IconFile(out, size)) == DecodePng(IconFile(kAssets, size)))
        << "the " << size << "-pixel desktop icon differs from the committed one";
  }
  for (const WebIcon& file : kWebIcons) {
    EXPECT_TRUE(DecodePng(out / "web" / file.name) == DecodePng(kAssets / "web" / file.name))
        << "the web icon " << file.name << " differs from the committed one";
  }
  fs::remove_all(out);
#endif
}

}  // namespace
