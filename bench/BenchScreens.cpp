// The fit, the text size and scrollback: what they add to a frame.
#include "BenchKit.h"
#include "console/LineInput.h"
#include "console/Renderer.h"
#include "core/Consts.h"
#include "core/Kelvora.h"
#include "core/StaticVars.h"

namespace bench {

namespace {

// The OS frame as it was drawn before the picture was fitted to the window: the same work with
// no fit, no text size and no font check.
void unfittedosframe() {
  BeginDrawing();
  ClearBackground(bgcolor);
  BeginMode2D(cam);
  Input::inputhandling();
  Renderer::renderer();
  EndMode2D();
  Renderer::overlay();
  Renderer::notices();
  EndDrawing();
}

Turn unfittedturn(Screen& s) {
  showon(s);
  unfittedosframe();
  const Turn t = frametime([] { unfittedosframe(); });
  showoff(s);
  return t;
}

// The terminal scrolled back by `rows` (to its first row when that is all of them), which the
// marker in the corner then says.
Turn scrolledturn(Screen& s, int rows) {
  showon(s);
  scrollback = rows;
  Game::osframe();
  const Turn t = frametime([] { Game::osframe(); });
  scrollback = 0;
  showoff(s);
  return t;
}

}  // namespace

// Scaling, text size and scrollback: what they add to a frame.
void screenfigures() {
  Screen c1k = console(1000), c1m = console(1000000);
  heading("Screens: the fit, the text size and scrollback (CPU ratio; wall beside it)");
  row("OS frame at 100 %, 1,000 rows, vs the same frame without the fit",
      sidebyside([&] { return gameturn(c1k); }, [&] { return unfittedturn(c1k); }), "<= 1.05",
      1.05);
  // A view scrolled back fills the window with rows, where the live end leaves the third below
  // the line being typed empty: against a window's worth of rows back from the end, both draw a
  // full window, and the figure is what the distance from the end costs.
  const int window = WindowSize.height / 24 + 1;
  row("OS frame scrolled to the first of 1,000,000 rows vs a window back from the end",
      sidebyside([&] { return scrolledturn(c1m, c1m.line); },
                 [&] { return scrolledturn(c1m, window); }),
      "<= 1.10", 1.10);
  row("  (the same vs at the live end, which shows a third fewer rows)",
      sidebyside([&] { return scrolledturn(c1m, c1m.line); }, [&] { return gameturn(c1m); }), "",
      0);
  const int width = WindowSize.width, height = WindowSize.height;
  setwindowsize(1920, 1080);
  textscale = 200;
  Game::osframe();  // the font for 48-pixel glyphs, loaded once as the game does
  const BareFrame bare = barefor(c1k);
  row("OS frame at 200 % in a 1920x1080 window vs bare raylib, same glyphs",
      sidebyside([&] { return gameturn(c1k); }, [&] { return bareturn(bare); }), "<= 1.10", 1.10);
  textscale = defaulttextscale;
  setwindowsize(width, height);
  Game::osframe();  // back to the font of a 100 % window
}

}  // namespace bench
