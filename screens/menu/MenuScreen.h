// Form5, the practice menu: one entry per keyboard row, each opening that row's drill.
#pragma once

#include "host/Screen.h"

namespace keystorm {

extern const Layout kMenuLayout;

class MenuScreen final : public Screen {
 public:
  explicit MenuScreen(Host& host);
};

}  // namespace keystorm
