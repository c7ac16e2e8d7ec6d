// Form3, "GAME OVER": shows its notice for two seconds, then ends the program. No move leads to
// it; it is kept as a small screen that ends the program by itself.
#pragma once

#include "host/Screen.h"

namespace keystorm {

extern const Layout kGameOverLayout;

class GameOverScreen final : public Screen {
 public:
  explicit GameOverScreen(Host& host);
};

}  // namespace keystorm
