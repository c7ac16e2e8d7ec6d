// The program's seven screens. The app maps each to its constructor (app/Screens.cpp).
#pragma once

#include "host/ScreenId.h"

namespace keystorm {

enum class ScreenId : int {
  Form1 = 1,  // title
  Form2 = 2,  // typing game
  Form3 = 3,  // game over (no move leads to it)
  Form4 = 4,  // top-row drill
  Form5 = 5,  // practice menu
  Form6 = 6,  // home-row drill
  Form7 = 7,  // bottom-row drill
};

}  // namespace keystorm
