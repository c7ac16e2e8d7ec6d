// Form1, the title screen: the title bounces between two lines; "PRACTICE" opens the practice
// menu and "TYPE GAME" the game.
#pragma once

#include "host/Screen.h"

namespace keystorm {

extern const Layout kTitleLayout;

class TitleScreen final : public Screen {
 public:
  explicit TitleScreen(Host& host);

 private:
  void step_right();
  void step_left();

  Label& m_title;
  Timer& m_right;  // Timer1
  Timer& m_left;   // Timer2
};

}  // namespace keystorm
