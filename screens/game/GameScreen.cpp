#include "screens/game/GameScreen.h"

namespace keystorm {

// FIXME: the lanes, pacing and controls are still to come; the window stands already.
const Layout kGameLayout{.window = {.caption = "GAME SCREEN",
                                    .width = 8490,
                                    .height = 6585,
                                    .position = DesktopPoint{1215, 1485}}};

GameScreen::GameScreen(Host& host) : Screen(host, kGameLayout) {}

}  // namespace keystorm
