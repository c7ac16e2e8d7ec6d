// Every screen by its window's caption, with its layout and, for a drill, the letters of its
// row: how the random players (the event storm, the memory soak) know where they are and what
// to type to finish a drill.
#pragma once

#include <map>
#include <string_view>

#include "host/Layout.h"
#include "screens/drill/DrillScreen.h"
#include "screens/game/GameScreen.h"
#include "screens/menu/MenuScreen.h"
#include "screens/title/TitleScreen.h"

namespace keystorm::e2e {

struct ScreenInfo {
  const Layout* layout;
  std::string_view row;  // a drill's letters, typed in bursts to finish it; empty elsewhere
};

// A function, not a global: the layouts are globals of other files, and may not be built yet
// when a caller's globals are.
inline const std::map<std::string_view, ScreenInfo>& screens() {
  static const std::map<std::string_view, ScreenInfo> table = {
      {kTitleLayout.window.caption, {&kTitleLayout, ""}},
      {kMenuLayout.window.caption, {&kMenuLayout, ""}},
      {kTopRowLayout.window.caption, {&kTopRowLayout, "qwertyuiop"}},
      {kHomeRowLayout.window.caption, {&kHomeRowLayout, "asdfghjkl"}},
      {kBottomRowLayout.window.caption, {&kBottomRowLayout, "zxcvbnm"}},
      {kGameLayout.window.caption, {&kGameLayout, ""}},
  };
  return table;
}

}  // namespace keystorm::e2e
