// KEYSTORM: start-up. Opens the real backend, shows the title screen and serves events until the
// last window closes. The game reads no command line, files or settings.
#include <memory>
#include <string>

#include "app/Screens.h"
#include "host/sdl/Desktop.h"
#include "host/sdl/SdlBackend.h"
#include "screens/ScreenId.h"

// SDL starts a Windows program through its own WinMain, which calls main with the arguments.
int main(int, char**) {
  using namespace keystorm;
  std::string error;
  std::unique_ptr<SdlBackend> backend = SdlBackend::create(error);
  if (!backend) {
    report_failure(error);
    return 1;
  }
  {
    Host host(*backend, app_screens());
    host.run(ScreenId::Title);
  }
  // A window that could not be opened or drawn mid-run has been reported and ended the run.
  const int status = backend->failed() ? 1 : 0;
  backend.reset();
  return end_program(status);
}
