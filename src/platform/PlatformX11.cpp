// The display under the game on the Linux desktop: an X server. Xlib ends the process on the
// spot when the server refuses a request it cannot do without (the window was destroyed by
// another program) or when the connection breaks (the server went away, or xkill), and nothing
// the player typed since the last save would outlive that. These handlers keep it first.
// Without a compositor the server also keeps nothing of the window's picture once it is covered
// or unmapped; it says so with Expose events, which the game hears of to draw the picture again.
#include <GLFW/glfw3.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Platform.h"

namespace Platform {

namespace {

void (*rescuer)() = nullptr;

[[noreturn]] void endafterrescue() {
  // Once only: the rescue itself touches no window, but an error could still arrive while it
  // runs, and a rescue half done must not start over.
  void (*const rescue)() = rescuer;
  rescuer = nullptr;
  if (rescue != nullptr) rescue();
  std::fflush(nullptr);
  // Not exit(): what the libraries left to run at exit would talk to the display again.
  std::_Exit(1);
}

// Every request the server refuses outside GLFW's own checks ends the process, as Xlib's
// default would; the drawing surface or the window being gone is the one seen in practice.
// GLFW sets its own handler only around its checks and then puts back the one it found, so this
// one stays in place.
int onerror(Display* /*display*/, XErrorEvent* event) {
  std::fprintf(stderr,
               "Kelvora: the display refused a request (error %d, request %d.%d, resource 0x%lx)\n",
               event->error_code, event->request_code, event->minor_code, event->resourceid);
  endafterrescue();
}

int onconnectionlost(Display* /*display*/) {
  std::fputs("Kelvora: the connection to the display was lost\n", stderr);
  endafterrescue();
}

// GLFW turns the server's Expose events into its refresh callback, which raylib leaves unset.
GLFWwindow* watched = nullptr;
bool exposed = false;
void onexposed(GLFWwindow* /*window*/) { exposed = true; }

}  // namespace

void ondisplaylost(void (*rescue)()) {
  rescuer = rescue;
  XSetErrorHandler(onerror);
  XSetIOErrorHandler(onconnectionlost);
}

bool picturelost() {
  // raylib's window is the one whose context is current on this thread; the callback is set once
  // per window.
  GLFWwindow* const window = glfwGetCurrentContext();
  if (window != watched) {
    watched = window;
    if (window != nullptr) glfwSetWindowRefreshCallback(window, onexposed);
  }
  const bool lost = exposed;
  exposed = false;
  return lost;
}

}  // namespace Platform
