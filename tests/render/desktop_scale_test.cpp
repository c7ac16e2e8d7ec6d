// The desktop's scale from its settings: GDK_SCALE where it is a whole number, else Xft.dpi from
// the X resources, 96 dpi to a step, rounded down.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "host/sdl/DesktopScale.h"

namespace keystorm {
namespace {

struct Case {
  std::optional<std::string_view> gdk_scale;
  std::string_view resources;
  int scale;
};

TEST(DesktopScale, FromGdkScaleOrXftDpi) {
  const Case cases[] = {
      {std::nullopt, "", 1},
      {std::nullopt, "Xft.dpi:\t96\n", 1},
      {std::nullopt, "Xft.dpi:\t72\n", 1},
      {std::nullopt, "Xft.dpi:\t120\n", 1},
      {std::nullopt, "Xft.dpi:\t144\n", 1},
      {std::nullopt, "Xft.dpi:\t191.9\n", 1},
      {std::nullopt, "Xft.dpi:\t192\n", 2},
      {std::nullopt, "Xft.antialias:\t1\nXft.dpi: 288\nXft.hinting:\t1\n", 3},
      {std::nullopt, "*customization:\t-color\nXft.dpi:\t192", 2},  // last line, no newline
      {std::nullopt, "Xft.dpi:\t96\nXft.dpi:\t192\n", 2},           // the last one counts
      {std::nullopt, "Xft.dpi:\tlarge\n", 1},                       // not a number
      {std::nullopt, "Xft.dpi:\t100000\n", kMaxDesktopScale},       // kept within reason
      {std::nullopt, "XXft.dpi:\t192\nXft.dpix:\t192\n", 1},        // other names
      {"2", "", 2},
      {"2", "Xft.dpi:\t96\n", 2},  // GDK_SCALE wins
      {"1", "Xft.dpi:\t192\n", 1},
      {"0", "Xft.dpi:\t192\n", 2},  // not a scale: the resources decide
      {"1.5", "", 1},
      {"two", "", 1},
      {"", "", 1},
      {"64", "", kMaxDesktopScale},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(desktop_scale_from(c.gdk_scale, c.resources), c.scale)
        << "GDK_SCALE " << (c.gdk_scale ? std::string(*c.gdk_scale) : "unset") << ", resources \""
        << c.resources << "\"";
  }
}

}  // namespace
}  // namespace keystorm
