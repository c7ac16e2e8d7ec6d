// The painter on a small fixture screen: lines and their clipping, labels cut at their height
// and aligned, hidden labels, stacking, and redrawing only what changed.
#include <gtest/gtest.h>

#include <cstring>

#include "host/sdl/Offscreen.h"
#include "tests/host/Fixture.h"
#include "tests/render/Probe.h"

namespace keystorm::testing {
namespace {

constexpr Color kBackground = rgb(0x203040);
constexpr Color kMagenta = rgb(0xFF00FF), kWhite = rgb(0xFFFFFF), kCyan = rgb(0x00FFFF);
constexpr Color kYellow = rgb(0xFFFF00), kRed = rgb(0xFF0000), kGreen = rgb(0x00FF00);
constexpr Color kBlue = rgb(0x0000FF);
constexpr FontSpec kSmall{"Arial Black", 11.25};  // 15 px
constexpr FontSpec kLarge{"Arial Black", 20.25};  // 27 px
constexpr std::string_view kThreeLines = "AAAA AAAA AAAA";

// 240 x 240 px. Positions below are pixels times 15.
const ControlSpec kPaintControls[] = {
    // Row 5, reaching past both sides; in front of "Down" where they cross.
    LineSpec{.name = "Across", .x1 = -300, .y1 = 75, .x2 = 4500, .y2 = 75, .color = kMagenta},
    // Column 230, from above the client area down to row 30 (left out).
    LineSpec{.name = "Down", .x1 = 3450, .y1 = -1500, .x2 = 3450, .y2 = 450, .color = kWhite},
    // Row 235, columns 20 to 60 (left out).
    LineSpec{.name = "Short", .x1 = 300, .y1 = 3525, .x2 = 900, .y2 = 3525, .color = kCyan},
    // The same three lines of text, one box cut after 30 px, one 100 px tall.
    LabelSpec{.name = "Cut",
              .text = kThreeLines,
              .x = 150,
              .y = 600,
              .width = 900,
              .height = 450,
              .color = kYellow,
              .font = kSmall},
    LabelSpec{.name = "Tall",
              .text = kThreeLines,
              .x = 1050,
              .y = 600,
              .width = 900,
              .height = 1500,
              .color = kYellow,
              .font = kSmall},
    // Columns 150 to 230.
    LabelSpec{.name = "Right",
              .text = "105",
              .x = 2250,
              .y = 600,
              .width = 1200,
              .height = 495,
              .color = kWhite,
              .font = kLarge,
              .align = Align::Right},
    LabelSpec{.name = "Hidden",
              .text = "AAAA",
              .x = 150,
              .y = 2250,
              .width = 900,
              .height = 450,
              .color = kWhite,
              .font = kSmall,
              .visible = false},
    // Text rows 190 to 210: one line passes in front of it, one behind.
    LineSpec{.name = "InFront", .x1 = 0, .y1 = 2925, .x2 = 3600, .y2 = 2925, .color = kRed},
    LabelSpec{.name = "Middle",
              .text = "HHHH",
              .x = 1650,
              .y = 2700,
              .width = 1800,
              .height = 600,
              .color = kGreen,
              .font = kLarge},
    LineSpec{.name = "InBack", .x1 = 0, .y1 = 3075, .x2 = 3600, .y2 = 3075, .color = kBlue},
};
const Layout kPaintLayout{
    .window = {.caption = "paint", .width = 3600, .height = 3600, .background = kBackground},
    .controls = kPaintControls};

class PaintTest : public ::testing::Test {
 protected:
  PaintTest()
      : h({{fixture_id(1),
            [this](Host& host) { return std::make_unique<Probe>(host, kPaintLayout, log); }}}),
        offscreen(Offscreen::create(error)) {
    h.open(fixture_id(1));
  }
  void SetUp() override { ASSERT_TRUE(offscreen) << error; }
  Probe& probe() { return static_cast<Probe&>(h.screen()); }
  SDL_Surface* paint() { return offscreen->paint_all(h.screen()); }
  Area ink(const SDL_Surface* s, Area area) { return bounds_where(s, area, is_not(kBackground)); }

  Log log;
  Harness h;
  std::string error;
  std::unique_ptr<Offscreen> offscreen;
};

TEST_F(PaintTest, LinesAreOnePixelWideClippedAtTheClientAreaAndLeaveOutTheirEndPoint) {
  const SDL_Surface* s = paint();
  ASSERT_EQ(s->w, 240);
  ASSERT_EQ(s->h, 240);
  EXPECT_EQ(count_where(s, {0, 5, 240, 6}, is(kMagenta)), 240);
  EXPECT_EQ(pixel_at(s, 230, 5), kMagenta) << "Across is earlier in the table: in front";
  EXPECT_EQ(count_where(s, {0, 4, 240, 5}, is(kMagenta)), 0);
  EXPECT_EQ(count_where(s, {0, 6, 240, 7}, is(kMagenta)), 0);

  EXPECT_EQ(count_where(s, {230, 0, 231, 30}, is_not(kBackground)), 30);
  EXPECT_EQ(pixel_at(s, 230, 29), kWhite);
  EXPECT_EQ(pixel_at(s, 230, 30), kBackground);

  EXPECT_EQ(bounds_where(s, whole(s), is(kCyan)).x0, 20);
  EXPECT_EQ(bounds_where(s, whole(s), is(kCyan)).x1, 60);
  EXPECT_EQ(count_where(s, whole(s), is(kCyan)), 40);
}

TEST_F(PaintTest, ALabelIsCutAtItsHeightAndStaysInsideItsBox) {
  const SDL_Surface* s = paint();
  const Area cut = ink(s, {0, 20, 70, 150});
  const Area tall = ink(s, {70, 20, 150, 150});
  // The tall box shows all three lines; the cut one the same pixels down to its bottom edge.
  EXPECT_GT(tall.y1, 80);
  EXPECT_EQ(cut.y0, tall.y0);
  EXPECT_GE(cut.x0, 10);
  EXPECT_LE(cut.x1, 70);
  EXPECT_LE(cut.y1, 70);
  EXPECT_GE(cut.y1, 62) << "the second line shows down to the cut";
  for (int y = 40; y < 70; ++y) {
    for (int x = 0; x < 60; ++x) {
      ASSERT_EQ(pixel_at(s, 10 + x, y), pixel_at(s, 70 + x, y)) << x << "," << y;
    }
  }
}

TEST_F(PaintTest, RightAlignedDigitsEndAtTheBoxRightEdge) {
  const SDL_Surface* s = paint();
  const Area wide = ink(s, {140, 35, 240, 80});
  EXPECT_LE(wide.x1, 230);
  EXPECT_GE(wide.x1, 227);
  probe().set_text(probe().label("Right"), "5");
  s = paint();
  const Area narrow = ink(s, {140, 35, 240, 80});
  EXPECT_EQ(narrow.x1, wide.x1) << "the last digit keeps its place";
  EXPECT_GT(narrow.x0, wide.x0);
}

TEST_F(PaintTest, AHiddenLabelDrawsNothing) {
  const Area box{10, 150, 70, 180};
  EXPECT_EQ(count_where(paint(), box, is_not(kBackground)), 0);
  probe().set_visible(probe().label("Hidden"), true);
  EXPECT_GT(count_where(paint(), box, is(kWhite)), 20);
}

TEST_F(PaintTest, EarlierInTheTableIsInFront) {
  const SDL_Surface* s = paint();
  const Area text = bounds_where(s, {100, 175, 240, 225}, is(kGreen));
  ASSERT_LT(text.y0, 195);
  ASSERT_GT(text.y1, 205);
  // The line in front crosses the letters unbroken; the one behind shows between the stems.
  EXPECT_EQ(count_where(s, {text.x0, 195, text.x1, 196}, is(kRed)), text.x1 - text.x0);
  EXPECT_GT(count_where(s, {text.x0, 205, text.x1, 206}, is(kGreen)), 4);
  EXPECT_GT(count_where(s, {text.x0, 205, text.x1, 206}, is(kBlue)), 4);
}

// A window is brought up to date by drawing only its damage; that must give the same picture as
// drawing everything afresh.
TEST_F(PaintTest, DrawingOnlyTheDamageGivesTheSamePictureAsDrawingAll) {
  std::string e;
  auto fresh = Offscreen::create(e);
  Screen& screen = h.screen();
  offscreen->paint(screen);  // first paint: everything
  Probe& p = probe();
  p.set_x(p.label("Right"), 2100);
  p.set_text(p.label("Cut"), "BB");
  p.set_text(p.label("Right"), "99");
  p.set_visible(p.label("Hidden"), true);
  p.set_visible(p.label("Middle"), false);
  ASSERT_FALSE(screen.damage().all());
  const SDL_Surface* updated = offscreen->paint(screen);
  EXPECT_TRUE(screen.damage().empty());
  const SDL_Surface* expected = fresh->paint_all(screen);
  for (int y = 0; y < expected->h; ++y) {
    const auto* a = static_cast<const Uint8*>(updated->pixels) + y * updated->pitch;
    const auto* b = static_cast<const Uint8*>(expected->pixels) + y * expected->pitch;
    ASSERT_EQ(std::memcmp(a, b, std::size_t(expected->w) * 4), 0) << "row " << y;
  }
}

}  // namespace
}  // namespace keystorm::testing
