// Keys pressed on the display as a player's keyboard would (the XTest extension, as xdotool
// does), for the key-to-pixels figure. Apart from the rest of the benchmark: Xlib's names clash
// with raylib's. libXtst is opened at run time, as its headers are not needed for one call.
#include "BenchKeys.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>

namespace bench {

namespace {

using FakeKeyEvent = int (*)(Display*, unsigned int, int, unsigned long);

Display* display = nullptr;
FakeKeyEvent fakekey = nullptr;

}  // namespace

bool keysready(unsigned long window) {
  if (fakekey == nullptr) {
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (xtst == nullptr) return false;
    fakekey = reinterpret_cast<FakeKeyEvent>(dlsym(xtst, "XTestFakeKeyEvent"));
    if (fakekey == nullptr) return false;
    display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
  }
  // No window manager gives the window the keyboard.
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
  return true;
}

void key(Key which, bool down) {
  const KeySym sym = which == Key::letter ? XK_a : XK_BackSpace;
  fakekey(display, XKeysymToKeycode(display, sym), down ? True : False, CurrentTime);
  XSync(display, False);
}

}  // namespace bench
