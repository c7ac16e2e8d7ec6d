// The one table that maps each screen id to its constructor.
#pragma once

#include "host/Host.h"

namespace keystorm {

Host::ScreenTable app_screens();

}  // namespace keystorm
