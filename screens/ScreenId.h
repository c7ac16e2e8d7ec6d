// The program's seven screens; the names the designs use stand beside them. The host knows the
// type only (host/Screen.h); the app maps each id to its constructor (app/Screens.cpp).
#pragma once

namespace keystorm {

enum class ScreenId : int {
  Title = 1,           // Form1
  Game = 2,            // Form2
  GameOver = 3,        // Form3 (no move leads to it)
  TopRowDrill = 4,     // Form4
  PracticeMenu = 5,    // Form5
  HomeRowDrill = 6,    // Form6
  BottomRowDrill = 7,  // Form7
};

}  // namespace keystorm
