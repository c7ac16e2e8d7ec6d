// Each screen as it comes up, probed in pixels: a few labels per screen show their text, at their
// place and size, in their colour and font. The expected values are written here from the
// screens' designs, not read from the layout tables; each label is drawn on its own in the font
// it should have and must match the screen's pixels where that drawing is solid ink.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/Screens.h"
#include "host/headless/Harness.h"
#include "host/sdl/Offscreen.h"
#include "host/sdl/Text.h"
#include "screens/ScreenId.h"
#include "tests/render/Probe.h"

namespace keystorm::testing {
namespace {

struct Expected {
  ScreenId screen;
  const char* name;  // for messages only
  const char* text;
  double x, y;  // twips
  int width, height;
  Color color;
  FontSpec font;
  Align align = Align::Left;
};

constexpr FontSpec kKaisho18{"HG正楷書体-PRO", 18, Charset::Japanese};

const Expected kLabels[] = {
    {ScreenId::Title, "title", "KEYSTORM", 1440, 360, 5175, 1215, rgb(0xC0C0FF), {"Impact", 48}},
    {ScreenId::Title,
     "PRACTICE",
     "PRACTICE",
     3000,
     2160,
     2415,
     495,
     rgb(0xFFE0C0),
     {"Arial Black", 20.25}},
    {ScreenId::Title,
     "TYPE GAME",
     "TYPE GAME",
     2880,
     2880,
     2775,
     495,
     rgb(0xFFC0FF),
     {"Arial Black", 20.25}},
    {ScreenId::Title,
     "hint",
     "MODE CLICK!!",
     3360,
     4680,
     1815,
     375,
     rgb(0xFFFFC0),
     {"Arial Black", 11.25}},
    {ScreenId::PracticeMenu, "first row", "一段目の練習", 2880, 480, 2175, 495, rgb(0xFFFFFF), kKaisho18},
    {ScreenId::PracticeMenu, "third row", "三段目の練習", 2880, 2160, 2175, 495, rgb(0xFFFFFF), kKaisho18},
    {ScreenId::TopRowDrill, "SCORE", "SCORE", 3240, 2640, 1455, 495, rgb(0xFFFFFF), {"Arial Black", 18}},
    {ScreenId::TopRowDrill,
     "sc",
     "0",
     4680,
     2640,
     1575,
     495,
     rgb(0xFFE0C0),
     {"Arial Black", 18},
     Align::Right},
    {ScreenId::HomeRowDrill,
     "SCORE",
     "SCORE",
     3480,
     3120,
     1575,
     495,
     rgb(0xFFFFFF),
     {"Arial Black", 20.25}},
    {ScreenId::HomeRowDrill,
     "sc",
     "0",
     5040,
     3120,
     1815,
     615,
     rgb(0xFFC0C0),
     {"Arial Black", 20.25},
     Align::Right},
    {ScreenId::BottomRowDrill,
     "tm",
     "0",
     6480,
     3120,
     855,
     495,
     rgb(0xC0C0FF),
     {"Arial Black", 21.75},
     Align::Right},
    {ScreenId::BottomRowDrill,
     "sc",
     "0",
     4680,
     3120,
     1695,
     615,
     rgb(0xFFC0C0),
     {"Arial Black", 21.75},
     Align::Right},
    {ScreenId::Game, "SCORE", "SCORE", 600, 5640, 1935, 615, rgb(0xFFFFFF), {"Arial Black", 24}},
    {ScreenId::Game,
     "score",
     "100",
     2880,
     5640,
     1575,
     615,
     rgb(0xFFC0C0),
     {"Arial Black", 24},
     Align::Right},
    {ScreenId::Game,
     "level",
     "1",
     6600,
     5040,
     975,
     495,
     rgb(0xFFFFC0),
     {"ＤＦＰ特太ゴシック体", 20.25, Charset::Japanese},
     Align::Right},
    {ScreenId::Game,
     "PAUSE",
     "PAUSE",
     4920,
     6000,
     1215,
     375,
     rgb(0xFFFFC0),
     {"Arial Black", 15.75}},
    {ScreenId::Game,
     "ready",
     "ready",
     4080,
     840,
     1335,
     615,
     rgb(0xFFFFFF),
     {"Arial Black", 20.25}},
};

TEST(LayoutProbe, LabelsShowTheirTextPlaceSizeColourAndFont) {
  std::string error;
  const std::unique_ptr<Offscreen> offscreen = Offscreen::create(error);
  ASSERT_TRUE(offscreen) << error;
  for (const Expected& e : kLabels) {
    SCOPED_TRACE(e.name);
    Harness h(app_screens());
    h.open(e.screen);
    const SDL_Surface* shot = offscreen->paint_all(h.screen());
    const int x0 = int(std::floor(e.x / 15)), y0 = int(std::floor(e.y / 15));
    const int w = int(std::lround(e.width / 15.0)), h_px = int(std::lround(e.height / 15.0));
    SdlPtr<SDL_Surface> alone(
        render_text(offscreen->fonts(), {e.font, e.color, e.align}, e.text, w, h_px));
    ASSERT_TRUE(alone);
    SdlPtr<SDL_Surface> argb(SDL_ConvertSurfaceFormat(alone.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    int solid = 0, same = 0;
    for (int y = 0; y < argb->h; ++y) {
      for (int x = 0; x < argb->w; ++x) {
        const Uint32 p = static_cast<const Uint32*>(argb->pixels)[y * argb->pitch / 4 + x];
        if ((p >> 24) < 250) continue;  // solid ink: within a few levels of the colour
        ++solid;
        const Color c = pixel_at(shot, x0 + x, y0 + y);
        same += std::abs(c.r - e.color.r) <= 8 && std::abs(c.g - e.color.g) <= 8 &&
                std::abs(c.b - e.color.b) <= 8;
      }
    }
    EXPECT_GT(solid, 20) << "the text draws next to nothing on its own";
    // A line of another colour may cross a few pixels of the text.
    EXPECT_GE(same * 100, solid * 95) << same << " of " << solid << " ink pixels match";
  }
}

}  // namespace
}  // namespace keystorm::testing
