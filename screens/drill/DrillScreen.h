// Form4, Form6 and Form7: the row drills, one logic for the three keyboard rows.
//
// The drill shows one key of its row at a time; typing it scores 100 and draws the next. The
// key-down handler only writes the next index into the hidden cell `ran`; a 10 ms tick puts the
// picture that `ran` selects on screen, and the hit test asks which picture is shown, not what
// `ran` says. The rows differ only in their data: the layout, the table of holders and key codes,
// and whether the bottom row's time limit applies.
#pragma once

#include <string_view>
#include <vector>

#include "host/Screen.h"

namespace keystorm {

enum class DrillRow { Top, Home, Bottom };

extern const Layout kTopRowLayout;     // Form4
extern const Layout kHomeRowLayout;    // Form6
extern const Layout kBottomRowLayout;  // Form7

class DrillScreen final : public Screen {
 public:
  DrillScreen(Host& host, DrillRow row);

 private:
  struct Entry {
    const Image& holder;
    int code;
  };

  void display_tick();
  void completion_check();
  void hit_test(int code);
  void time_limit_check();
  // Shows the message, then leaves for the title once the player has dismissed it.
  void finish(std::string_view message);

  std::vector<Entry> m_row;  // index k is m_row[k - 1]
  Label& m_ran;
  Label& m_sc;
  Image& m_shown;  // obj1
  Label* m_tm;     // the bottom row's seconds; none on the other rows
};

}  // namespace keystorm
