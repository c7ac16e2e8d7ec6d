// Numbers are never split: the real numeric cells painted offscreen with scores a player reaches
// (and far beyond) show every character, whole, inside the lines or the box around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/sdl/Offscreen.h"
#include "screens/drill/DrillScreen.h"
#include "screens/game/GameScreen.h"
#include "tests/host/Fixture.h"
#include "tests/render/Probe.h"

namespace keystorm::testing {
namespace {

// The pixels where two paintings differ by more than faint anti-aliasing.
std::vector<std::vector<bool>> ink_between(const SDL_Surface* before, const SDL_Surface* after) {
  std::vector<std::vector<bool>> ink(after->h, std::vector<bool>(after->w, false));
  for (int y = 0; y < after->h; ++y) {
    for (int x = 0; x < after->w; ++x) {
      const Color a = pixel_at(before, x, y), b = pixel_at(after, x, y);
      const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      ink[y][x] = d > 160;
    }
  }
  return ink;
}

// Separate pieces of ink (side by side, not corner to corner): one for each digit or minus sign of
// a text.
int pieces(std::vector<std::vector<bool>> ink) {
  int n = 0;
  const int h = int(ink.size()), w = h ? int(ink[0].size()) : 0;
  std::vector<std::pair<int, int>> stack;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!ink[y][x]) continue;
      ++n;
      stack.push_back({x, y});
      ink[y][x] = false;
      while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int qx = px + dx, qy = py + dy;
          if (qx < 0 || qy < 0 || qx >= w || qy >= h || !ink[qy][qx]) continue;
          ink[qy][qx] = false;
          stack.push_back({qx, qy});
        }
      }
    }
  }
  return n;
}

Area bounds(const std::vector<std::vector<bool>>& ink) {
  Area found{1 << 20, 1 << 20, -1, -1};
  for (int y = 0; y < int(ink.size()); ++y) {
    for (int x = 0; x < int(ink[y].size()); ++x) {
      if (!ink[y][x]) continue;
      found = {std::min(found.x0, x), std::min(found.y0, y), std::max(found.x1, x + 1),
               std::max(found.y1, y + 1)};
    }
  }
  return found.x1 < 0 ? Area{0, 0, 0, 0} : found;
}

struct Cell {
  const char* screen;
  const Layout& layout;
  const char* label;
  // Where the number must stay, in pixels: strictly between the box's lines, or the label's own
  // box where no lines are drawn around it.
  Area inside;
  // Whether the face keeps digits apart at the sizes that fit: the level's extra-heavy face runs
  // them together once eight of them share its 65 px (a level shows 1 to 9, "MAX" or "鉄人").
  bool digits_apart = true;
};

// The game's score box is drawn by Line7 to Line10 (x 32 and 304, y 384 and 416), the level box
// by Line11 to Line14 (x 344 and 512, y 336 and 360) with the level's label reaching below it; the
// drills' numbers have no lines around them and keep to their labels' boxes.
const Cell kCells[] = {
    {"Form2", kGameLayout, "score", {33, 385, 304, 416}},
    {"Form2", kGameLayout, "level", {440, 336, 505, 369}, false},
    {"Form4", kTopRowLayout, "sc", {312, 176, 417, 209}},
    {"Form6", kHomeRowLayout, "sc", {336, 208, 457, 249}},
    {"Form7", kBottomRowLayout, "sc", {312, 208, 425, 249}},
    {"Form7", kBottomRowLayout, "tm", {432, 208, 489, 241}},
};

TEST(NumbersPaint, AWideNumberShowsWholeInsideItsBoxKeepingItsRightEdge) {
  std::string error;
  const std::unique_ptr<Offscreen> offscreen = Offscreen::create(error);
  ASSERT_TRUE(offscreen) << error;
  for (const Cell& cell : kCells) {
    Log log;
    Harness h({{fixture_id(1),
                [&](Host& host) { return std::make_unique<Probe>(host, cell.layout, log); }}});
    h.open(fixture_id(1));
    auto& probe = static_cast<Probe&>(h.screen());
    Label& label = probe.label(cell.label);
    const int right = int(label.rect().right() / 15);
    ASSERT_LE(right, cell.inside.x1) << cell.screen << " " << cell.label;

    probe.set_text(label, "");
    SdlPtr<SDL_Surface> empty(SDL_DuplicateSurface(offscreen->paint_all(h.screen())));
    for (const char* number : {"-100", "-13100", "108400", "-1000000", "10000000"}) {
      SCOPED_TRACE(std::string(cell.screen) + " " + cell.label + " = " + number);
      probe.set_text(label, number);
      const auto ink = ink_between(empty.get(), offscreen->paint_all(h.screen()));
      const Area at = bounds(ink);
      ASSERT_GT(at.x1, at.x0) << "draws nothing";
      EXPECT_GE(at.x0, cell.inside.x0);
      EXPECT_GE(at.y0, cell.inside.y0);
      EXPECT_LE(at.x1, cell.inside.x1);
      EXPECT_LE(at.y1, cell.inside.y1);
      if (cell.digits_apart) {
        EXPECT_EQ(pieces(ink), int(std::strlen(number))) << "one piece of ink a character";
      }
      // Drawn as large as fits: a number wider than its box fills most of the box's width.
      const int box_width = label.width() / 15;
      if (std::strlen(number) >= 7) {
        EXPECT_GE(at.x1 - at.x0, box_width * 8 / 10);
      }
      EXPECT_GE(at.x1, right - 4) << "right-aligned: ends at the box's right edge";
    }
  }
}

}  // namespace
}  // namespace keystorm::testing
