// Form2, the typing game: three lanes of key pictures sliding towards the finish line.
//
// Each lane's state is one hidden index cell: 0 before the intro ends, then the index of the
// lane's key in its row table. The key-down handler reads and writes only index cells, the score
// and the lane images' x; a 10 ms refresh tick per lane puts the picture the cell selects on the
// lane image. Scroll timers move the lanes, and a 10 ms level check sets the level and the three
// scroll intervals whenever the score equals a threshold of the level table.
#pragma once

#include <vector>

#include "host/Screen.h"

namespace keystorm {

extern const Layout kGameLayout;

class GameScreen final : public Screen {
 public:
  explicit GameScreen(Host& host);

 private:
  struct Key {
    const Image& holder;
    int code;
  };
  struct Lane {
    Image& image;
    Label& index;           // "0" until the intro ends, then 1..keys.size()
    Timer& scroll;          // speed1, speed2, speed3
    std::vector<Key> keys;  // index k is keys[k - 1]
  };

  double index_of(const Lane& lane) const { return text_to_number(get_text(lane.index)); }
  void add_to_score(double points);

  void refresh(Lane& lane);
  void match_key(int code);
  void hit(Lane& lane);
  void scroll(Lane& lane);
  void check_level();
  void get_ready();
  void fall();
  void pause();
  void resume();

  std::vector<Lane> m_lanes;  // lane 1 (top row) first
  Label& m_score;
  Label& m_level;
  Label& m_start;
  Label& m_pause_notice;  // PS
  Timer& m_ready;
  Timer& m_go;
};

}  // namespace keystorm
