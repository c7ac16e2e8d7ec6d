/*
 * Builds the host's screen table, pairing each screen id with a factory that constructs that
 * screen for a given host. The three drill ids share DrillScreen and differ only by the row their
 * factory holds.
 */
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
  // The arguments are captured by value, so each factory keeps its own row for every screen it
  // builds.
  return [=](Host& host) { return std::make_unique<S>(host, args...); };
}

}  // namespace

Host::ScreenTable app_screens() {
  return {
      {ScreenId::Title, make<TitleScreen>()},
      {ScreenId::Game, make<GameScreen>()},
      {ScreenId::GameOver, make<GameOverScreen>()},
      {ScreenId::TopRowDrill, make<DrillScreen>(DrillRow::Top)},
      {ScreenId::PracticeMenu, make<MenuScreen>()},
      {ScreenId::HomeRowDrill, make<DrillScreen>(DrillRow::Home)},
      {ScreenId::BottomRowDrill, make<DrillScreen>(DrillRow::Bottom)},
  };
}

}  // namespace keystorm
