// The real screens painted offscreen: the title's lines and texts, the menu's wrapped
// explanation, a key picture's transparency, right-aligned numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/Screens.h"
#include "host/headless/Harness.h"
#include "host/sdl/Decode.h"
#include "host/sdl/Offscreen.h"
#include "screens/ScreenId.h"
#include "tests/render/Probe.h"

namespace keystorm::testing {
namespace {

constexpr Color kBlack = rgb(0x000000);

class ScreensPaintTest : public ::testing::Test {
 protected:
  ScreensPaintTest() : h(app_screens()), offscreen(Offscreen::create(error)) {}
  void SetUp() override { ASSERT_TRUE(offscreen) << error; }
  SDL_Surface* paint() { return offscreen->paint_all(h.screen()); }
  // The label's box in pixels.
  Area box(std::string_view name) const {
    const Rect r = h.label(name).rect();
    const int x = int(std::floor(r.x / 15)), y = int(std::floor(r.y / 15));
    return {x, y, x + int(r.width / 15), y + int(r.height / 15)};
  }
  static bool inside(Area inner, Area outer) {
    return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 &&
           inner.y1 <= outer.y1;
  }

  Harness h;
  std::string error;
  std::unique_ptr<Offscreen> offscreen;
};

TEST_F(ScreensPaintTest, TitleLinesCrossTheWindow) {
  h.open(ScreenId::Title);
  const SDL_Surface* s = paint();
  ASSERT_EQ(s->w, 513);
  ASSERT_EQ(s->h, 390);
  for (int x : {0, 256, 511}) {
    EXPECT_EQ(pixel_at(s, x, 24), rgb(0xC0FFC0)) << x;
    EXPECT_EQ(pixel_at(s, x, 104), rgb(0xC0FFFF)) << x;
  }
  EXPECT_EQ(pixel_at(s, 512, 24), kBlack) << "a line leaves out its end point at x = 7680";
  EXPECT_EQ(pixel_at(s, 100, 23), kBlack);
  EXPECT_EQ(pixel_at(s, 100, 25), kBlack);
}

TEST_F(ScreensPaintTest, TitleTextsStayInTheirBoxesAndTheTitleMovesWithTheBounce) {
  h.open(ScreenId::Title);
  const SDL_Surface* s = paint();
  const struct {
    const char* label;
    Color color;
  } texts[] = {{"Label1", rgb(0xC0C0FF)},
               {"Label3", rgb(0xFFE0C0)},
               {"Label2", rgb(0xFFC0FF)},
               {"Label5", rgb(0xFFFFC0)}};
  for (const auto& t : texts) {
    const Area ink = bounds_where(s, whole(s), is(t.color));
    EXPECT_GT(ink.x1, ink.x0) << t.label << " draws nothing";
    EXPECT_TRUE(inside(ink, box(t.label))) << t.label;
  }
  const Area before = bounds_where(s, whole(s), is(rgb(0xC0C0FF)));
  h.advance(200);  // x 1440 -> 1610: 96 px -> 107 px
  const Area after = bounds_where(paint(), whole(s), is(rgb(0xC0C0FF)));
  EXPECT_EQ(after.x0, before.x0 + 11);
  EXPECT_EQ(after.x1, before.x1 + 11);
  EXPECT_EQ(after.y0, before.y0);
}

TEST_F(ScreensPaintTest, MenuExplanationShowsTwoLinesInsideItsBox) {
  h.open(ScreenId::PracticeMenu);
  const SDL_Surface* s = paint();
  const Area b = box("Label4");  // 33 px tall
  ASSERT_EQ(b.y1 - b.y0, 33);
  // Rows with ink across the explanation's width, from above its box to the window's bottom.
  std::vector<bool> inked;
  for (int y = b.y0 - 10; y < s->h; ++y)
    inked.push_back(count_where(s, {b.x0, y, b.x1, y + 1}, is_not(kBlack)) > 0);
  int bands = 0, first = -1, last = -1;
  for (std::size_t i = 0; i < inked.size(); ++i) {
    if (!inked[i]) continue;
    if (i == 0 || !inked[i - 1]) ++bands;
    if (first < 0) first = b.y0 - 10 + int(i);
    last = b.y0 - 10 + int(i);
  }
  EXPECT_EQ(bands, 2);
  EXPECT_GE(first, b.y0);
  EXPECT_LT(last, b.y1);
  EXPECT_LE(bounds_where(s, {0, b.y0, s->w, b.y1}, is_not(kBlack)).x1, b.x1);
}

// The small white labels set in the "HG正楷書体-PRO" stand-in (the credit line, the menu's
// explanation) read white: a clear share of their ink is within a few levels of white, not just
// the grey of strokes spread over two half-covered pixels.
TEST_F(ScreensPaintTest, WhiteLabelsReadWhite) {
  const struct {
    ScreenId screen;
    const char* label;
  } cases[] = {{ScreenId::Title, "Label6"}, {ScreenId::PracticeMenu, "Label4"}};
  for (const auto& c : cases) {
    h.open(c.screen);
    const SDL_Surface* s = paint();
    ASSERT_EQ(h.label(c.label).color(), rgb(0xFFFFFF)) << c.label;
    const Color bg = h.screen().window().background;
    Area b = box(c.label);
    b.x1 = std::min(b.x1, s->w);
    b.y1 = std::min(b.y1, s->h);
    const int ink = count_where(s, b, is_not(bg));
    const int white =
        count_where(s, b, [](Color p) { return p.r >= 0xF8 && p.g >= 0xF8 && p.b >= 0xF8; });
    ASSERT_GT(ink, 100) << c.label;
    EXPECT_GE(white * 4, ink) << c.label << ": " << white << " of " << ink
                              << " ink pixels are white";
  }
}

// Form4's drill image showing W stands in front of Line4: where the picture is opaque it shows
// its own pixels, where it is transparent whatever lies behind.
TEST_F(ScreensPaintTest, AKeyPictureIsTransparentWhereItsGifIs) {
  h.open(ScreenId::TopRowDrill);
  SdlPtr<SDL_Surface> before(SDL_DuplicateSurface(paint()));
  const Image& shown = h.image("obj1");
  ASSERT_EQ(shown.picture(), nullptr);
  const int x0 = int(shown.x() / 15), y0 = int(shown.y() / 15);
  EXPECT_EQ(count_where(before.get(), {x0, y0, x0 + 81, y0 + 59},
                        [](Color c) { return c != kBlack && c != rgb(0xFFC0FF); }),
            0)
      << "an image with no picture draws nothing";

  h.advance(10);
  ASSERT_NE(shown.picture(), nullptr);
  const Asset& w = shown.picture()->asset();
  ASSERT_EQ(w.name, "keys/w.gif");
  SdlPtr<SDL_Surface> gif = decode_picture(w.bytes);
  ASSERT_TRUE(gif);
  SdlPtr<SDL_Surface> argb(SDL_ConvertSurfaceFormat(gif.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  const SDL_Surface* after = paint();
  int opaque = 0, clear = 0;
  for (int y = 0; y < argb->h; ++y) {
    for (int x = 0; x < argb->w; ++x) {
      const Uint32 p = static_cast<const Uint32*>(argb->pixels)[y * argb->pitch / 4 + x];
      Uint8 r, g, b, a;
      SDL_GetRGBA(p, argb->format, &r, &g, &b, &a);
      if (a == 255) {
        ++opaque;
        ASSERT_EQ(pixel_at(after, x0 + x, y0 + y), (Color{r, g, b})) << x << "," << y;
      } else {
        ++clear;
        ASSERT_EQ(pixel_at(after, x0 + x, y0 + y), pixel_at(before.get(), x0 + x, y0 + y))
            << x << "," << y;
      }
    }
  }
  EXPECT_GT(opaque, 0);
  EXPECT_GT(clear, 0);
}

TEST_F(ScreensPaintTest, RightAlignedNumbersEndAtTheirBoxes) {
  // Rows to look at: the label's box, less the rows where box lines of the same colour run.
  const struct {
    ScreenId screen;
    const char* label;
    Color color;
    int y0, y1;
  } cells[] = {{ScreenId::TopRowDrill, "sc", rgb(0xFFE0C0), 176, 209},
               {ScreenId::Game, "score", rgb(0xFFC0C0), 385, 416},
               {ScreenId::Game, "level", rgb(0xFFFFC0), 336, 369}};
  for (const auto& cell : cells) {
    Harness screen(app_screens());
    screen.open(cell.screen);
    const SDL_Surface* s = offscreen->paint_all(screen.screen());
    const Rect r = screen.label(cell.label).rect();
    const int left = int(r.x / 15), right = int(r.right() / 15);
    const Area ink = bounds_where(s, {left, cell.y0, right + 4, cell.y1}, is(cell.color));
    EXPECT_GT(ink.x1, ink.x0) << cell.label;
    EXPECT_LE(ink.x1, right) << cell.label;
    // Aligned by the text's advance, as Windows aligns it: the last digit's own side bearing stays
    // free, up to 4 px for the level's "1" (3.8 px in M PLUS 1 Black at 27 px).
    EXPECT_GE(ink.x1, right - 4) << cell.label;
  }
}

}  // namespace
}  // namespace keystorm::testing
