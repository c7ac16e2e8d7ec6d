// Form4, Form6 and Form7: the row drills, one logic for the three keyboard rows.
#pragma once

#include "host/Screen.h"

namespace keystorm {

enum class DrillRow { Top, Home, Bottom };

extern const Layout kTopRowLayout;     // Form4
extern const Layout kHomeRowLayout;    // Form6
extern const Layout kBottomRowLayout;  // Form7

class DrillScreen final : public Screen {
 public:
  DrillScreen(Host& host, DrillRow row);
};

}  // namespace keystorm
