// The game as the player starts it, in all but one thing: its backend leaves the environment as
// the desktop gave it, so that SDL reaches the desktop's input method over the session bus. What
// still keeps the letters the game's is SDL's text input, stopped at start-up; the input method
// tests run this build to see that this holds on its own, should the environment's opt-out ever
// fail to reach the libraries. Like the game, it reads no command line, files or settings.
#include <memory>
#include <string>

#include "app/Screens.h"
#include "host/sdl/Desktop.h"
#include "host/sdl/SdlBackend.h"
#include "screens/ScreenId.h"

int main() {
  using namespace keystorm;
  std::string error;
  std::unique_ptr<SdlBackend> backend =
      SdlBackend::create(error, SdlBackend::InputMethodEnvironment::Keep);
  if (!backend) {
    report_failure(error);
    return 1;
  }
  Host host(*backend, app_screens());
  host.run(ScreenId::Title);
  return backend->failed() ? 1 : 0;
}
