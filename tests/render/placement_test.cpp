// Where a window goes on a desktop too small for it at its designed place: moved just enough to
// fit the work area with its frame, and kept at its place whenever it fits.
#include <gtest/gtest.h>

#include "host/sdl/ShowWindow.h"

namespace keystorm {
namespace {

struct Case {
  const char* what;
  SDL_Point place;
  int width, height;
  FrameExtents frame;
  SDL_Rect area;
  SDL_Point expected;
};

constexpr FrameExtents kNoFrame{};
constexpr FrameExtents kFrame{4, 4, 24, 4};  // left, right, top (the caption), bottom
constexpr SDL_Rect k640{0, 0, 640, 480};
constexpr SDL_Rect k1024{0, 0, 1024, 768};

const Case kCases[] = {
    // The game screen (566 x 439 at 81, 99) on desktops large and small.
    {"fits: designed place kept", {81, 99}, 566, 439, kFrame, k1024, {81, 99}},
    {"bare 640x480: up and left just enough", {81, 99}, 566, 439, kNoFrame, k640, {74, 41}},
    {"framed 640x480: the frame fits too", {81, 99}, 566, 439, kFrame, k640, {70, 37}},
    {"exactly at the edge: kept", {74, 41}, 566, 439, kNoFrame, k640, {74, 41}},
    {"one pixel over the right edge", {75, 41}, 566, 439, kNoFrame, k640, {74, 41}},
    {"a work area below a top panel", {10, 10}, 300, 200, kFrame, {0, 30, 640, 450}, {10, 54}},
    {"off the left and top", {-50, -20}, 300, 200, kFrame, k640, {4, 24}},
    {"a work area not at 0, 0", {0, 0}, 100, 100, kNoFrame, {1024, 100, 800, 600}, {1024, 100}},
    // Larger than the area: the top-left edge, with the caption bar, stays inside.
    {"taller than the area", {81, 99}, 566, 700, kFrame, k640, {70, 24}},
    {"wider than the area", {81, 99}, 700, 200, kNoFrame, k640, {0, 99}},
};

TEST(FitInArea, MovesJustEnoughAndKeepsThePlaceThatFits) {
  for (const Case& c : kCases) {
    const SDL_Point at = fit_in_area(c.place, c.width, c.height, c.frame, c.area);
    EXPECT_EQ(at.x, c.expected.x) << c.what;
    EXPECT_EQ(at.y, c.expected.y) << c.what;
  }
}

}  // namespace
}  // namespace keystorm
