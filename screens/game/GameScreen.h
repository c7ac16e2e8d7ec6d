// Form2, the typing game: three lanes of key pictures sliding towards the finish line.
#pragma once

#include "host/Screen.h"

namespace keystorm {

extern const Layout kGameLayout;

class GameScreen final : public Screen {
 public:
  explicit GameScreen(Host& host);
};

}  // namespace keystorm
