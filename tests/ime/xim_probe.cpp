// A small X input method client, for the input method tests: before they check that an input
// method leaves the game alone, they type into this window, whose input context is one of the
// input method XMODIFIERS names, to see that the input method does compose here. Otherwise a test
// could pass because the input method was never on.
//
//   ime_xim_probe
//
// Opens a window captioned "xim probe" with an input context in the root-window style (the input
// method draws its preedit where it likes), and writes to standard error "ready" once the window
// is mapped, then "commit TEXT" for each text the input method hands it (a key typed with the
// input method off gives its letter). "no input method" and status 1 when none opens.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <clocale>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kCaption[] = "xim probe";

void name_window(Display* display, Window window) {
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(kCaption),
                  static_cast<int>(std::strlen(kCaption)));
  XStoreName(display, window, kCaption);
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  if (!XSupportsLocale() || !XSetLocaleModifiers("")) {
    std::fprintf(stderr, "no input method: Xlib does not support the locale\n");
    return 1;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  XIM im = XOpenIM(display, nullptr, nullptr, nullptr);
  if (!im) {
    std::fprintf(stderr, "no input method\n");
    return 1;
  }
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 100, 100, 200, 100,
                                            0, 0, WhitePixel(display, DefaultScreen(display)));
  name_window(display, window);
  XIC ic = XCreateIC(im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
                     XNFocusWindow, window, nullptr);
  if (!ic) {
    std::fprintf(stderr, "no input method: it gives no input context in the root-window style\n");
    return 1;
  }
  long im_events = 0;
  XGetICValues(ic, XNFilterEvents, &im_events, nullptr);
  XSelectInput(display, window,
               KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask | im_events);
  XMapWindow(display, window);

  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (XFilterEvent(&event, None)) continue;
    switch (event.type) {
      case MapNotify:
        std::fprintf(stderr, "ready\n");
        break;
      case FocusIn:
        XSetICFocus(ic);
        break;
      case FocusOut:
        XUnsetICFocus(ic);
        break;
      case KeyPress: {
        char text[256];
        KeySym key = NoSymbol;
        Status status = 0;
        const int length = Xutf8LookupString(ic, &event.xkey, text, sizeof text - 1, &key, &status);
        if ((status == XLookupChars || status == XLookupBoth) && length > 0) {
          text[length] = '\0';
          std::fprintf(stderr, "commit %s\n", text);
        }
        break;
      }
      default:
        break;
    }
  }
}
