#include "screens/drill/DrillScreen.h"

namespace keystorm {

// FIXME: the drills' controls and logic are still to come; the windows stand already.
const Layout kTopRowLayout{.window = {.caption = "PRACTICE(１段目)",
                                      .width = 6750,
                                      .height = 3675,
                                      .position = DesktopPoint{1920, 2640}}};
const Layout kHomeRowLayout{.window = {.caption = "PRACTICE(二段目)",
                                       .width = 7440,
                                       .height = 3810,
                                       .position = DesktopPoint{2640, 3105}}};
const Layout kBottomRowLayout{
    .window = {.caption = "PRACTICE(三段目)", .width = 7440, .height = 3765}};

namespace {
const Layout& layout_of(DrillRow row) {
  switch (row) {
    case DrillRow::Top:
      return kTopRowLayout;
    case DrillRow::Home:
      return kHomeRowLayout;
    case DrillRow::Bottom:
      return kBottomRowLayout;
  }
  return kTopRowLayout;
}
}  // namespace

DrillScreen::DrillScreen(Host& host, DrillRow row) : Screen(host, layout_of(row)) {}

}  // namespace keystorm
