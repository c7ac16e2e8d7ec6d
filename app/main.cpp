// KEYSTORM: start-up. Opens the real backend, shows the title screen and serves events until the
// last window closes. The game reads no command line, files or settings.
#include <cstdio>
#include <memory>
#include <string>

#include "app/Screens.h"
#include "host/sdl/SdlBackend.h"
#include "screens/ScreenId.h"

int main() {
  using namespace keystorm;
  std::string error;
  std::unique_ptr<SdlBackend> backend = SdlBackend::create(error);
  if (!backend) {
    std::fprintf(stderr, "keystorm: %s\n", error.c_str());
    return 1;
  }
  Host host(*backend, app_screens());
  host.run(ScreenId::Form1);
  // A window that could not be opened or drawn mid-run has been reported and ended the run.
  return backend->failed() ? 1 : 0;
}
