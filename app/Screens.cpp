#include "app/Screens.h"

#include "screens/ScreenId.h"
#include "screens/drill/DrillScreen.h"
#include "screens/game/GameScreen.h"
#include "screens/gameover/GameOverScreen.h"
#include "screens/menu/MenuScreen.h"
#include "screens/title/TitleScreen.h"

namespace keystorm {
namespace {

template <typename S, typename... Args>
Host::Factory make(Args... args) {
  return [=](Host& host) { return std::make_unique<S>(host, args...); };
}

}  // namespace

Host::ScreenTable app_screens() {
  return {
      {ScreenId::Form1, make<TitleScreen>()},
      {ScreenId::Form2, make<GameScreen>()},
      {ScreenId::Form3, make<GameOverScreen>()},
      {ScreenId::Form4, make<DrillScreen>(DrillRow::Top)},
      {ScreenId::Form5, make<MenuScreen>()},
      {ScreenId::Form6, make<DrillScreen>(DrillRow::Home)},
      {ScreenId::Form7, make<DrillScreen>(DrillRow::Bottom)},
  };
}

}  // namespace keystorm
