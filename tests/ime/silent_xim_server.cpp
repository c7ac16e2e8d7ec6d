// An X input method server that never answers, for the test that a stalled input method does not
// hold the game's start back: it holds a server's selection and is listed on the root window as a
// server is, then reads nothing until it is ended. Xlib waits for a server's answer with no time
// limit.
//
//   ime_silent_xim_server NAME     (clients with XMODIFIERS=@im=NAME ask it)
//
// Writes "listed" to standard error once a client can find it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ime_silent_xim_server NAME\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  const Window owner = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  Atom server = XInternAtom(display, ("@server=" + std::string(argv[1])).c_str(), False);
  XSetSelectionOwner(display, server, owner, CurrentTime);
  // A client asks for these only once they exist, as a server that has started makes them.
  XInternAtom(display, "LOCALES", False);
  XInternAtom(display, "TRANSPORT", False);
  XChangeProperty(display, root, XInternAtom(display, "XIM_SERVERS", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(&server), 1);
  XSync(display, False);
  std::fprintf(stderr, "listed\n");
  for (;;) pause();
}
