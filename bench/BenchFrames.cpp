// The frame's cost: how it grows with the buffer, against a bare raylib program drawing the same
// rows, and whether the game's culled drawing puts the same pixels on the screen as drawing
// every row whole.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "BenchKit.h"
#include "console/Reflow.h"
#include "console/Renderer.h"
#include "core/Consts.h"
#include "core/Kelvora.h"
#include "core/StaticVars.h"
#include "core/View.h"
#include "rlgl.h"

namespace bench {

namespace {

// A long buffer against a short one: how the frame grows with the buffer's length.
void growthfigures(Screen& c10, Screen& c100k, Screen& c1m, Screen& p10, Screen& p10k, Screen& e10,
                   Screen& e10k, const std::string& where, bool judged) {
  auto row = [judged](const std::string& what, const Ratios& r, const std::string& target,
                      double limit) { bench::row(what, r, target, judged ? limit : 0); };
  row("OS frame, 1,000,000 console rows / 10 rows" + where,
      sidebyside([&] { return gameturn(c1m); }, [&] { return gameturn(c10); }), "<= 1.10", 1.10);
  row("OS frame, 100,000 rows / 10 rows" + where,
      sidebyside([&] { return gameturn(c100k); }, [&] { return gameturn(c10); }), "<= 1.05", 1.05);
  row("page viewer, 10,000-line page / 10-line page" + where,
      sidebyside([&] { return gameturn(p10k); }, [&] { return gameturn(p10); }), "<= 1.10", 1.10);
  row("editor, 10,000-line file / 10-line file" + where,
      sidebyside([&] { return gameturn(e10k); }, [&] { return gameturn(e10); }), "<= 1.10", 1.10);
}

// ---- culled drawing against drawing everything ----

// How far the pen moves after code point c at the console's size, as raylib draws it.
double advance(int c) {
  const int i = GetGlyphIndex(font, c);
  const double scale = 24.0 / font.baseSize;
  const double units = font.glyphs[i].advanceX != 0
                           ? font.glyphs[i].advanceX
                           : static_cast<double>(font.recs[i].width) + font.glyphs[i].offsetX;
  return units * scale + 1;
}

// Every row and the open line whole, each on the screen rows it wraps onto, a running app's rows
// drawn first as the app draws them and then the console's copy; placed as the game places
// rows, relative to the row at the window's top edge under a shift worked out in double, so only
// what the game leaves out can differ.
void fullframe() {
  const ConsoleRows& rows = bufferof(apprunning);
  const Matrix camera = rlGetMatrixModelview();
  const long long origin =
      static_cast<long long>(std::floor(-static_cast<double>(camera.m13) / 24));
  Matrix shifted = camera;
  shifted.m13 =
      static_cast<float>(static_cast<double>(camera.m13) + 24.0 * static_cast<double>(origin));
  auto y = [origin](long long row) { return 24.0f * static_cast<float>(row - origin); };
  const double width = ::View::consolewidth();
  std::vector<Reflow::Piece> pieces;
  rlDrawRenderBatchActive();
  rlSetMatrixModelview(shifted);
  long long screenrow = 0;
  for (int pass = apprunning == ownershell ? 1 : 0; pass < 2; ++pass) {
    screenrow = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      Reflow::wrap(rows[i], width, 1, advance, pieces);
      for (const Reflow::Piece& p : pieces) {
        const std::string text = rows[i].substr(p.begin, p.end - p.begin);
        DrawTextPro(font, text.c_str(), Vector2{0, y(screenrow++)}, Vector2{0, 0}, 0, 24, 1,
                    textcolor);
      }
    }
  }
  const std::string open(linebuffer.begin(), linebuffer.end());
  Reflow::wrap(open, width, 1, advance, pieces, true);
  std::string last;
  for (const Reflow::Piece& p : pieces) {
    last = open.substr(p.begin, p.end - p.begin);
    DrawTextPro(font, last.c_str(), Vector2{0, y(screenrow++)}, Vector2{0, 0}, 0, 24, 1, textcolor);
  }
  float w = MeasureTextEx(font, last.c_str(), 24, 1).x;
  if (!last.empty() && static_cast<double>(w) + 10 > width) {  // the cursor takes a row of its own
    w = 0;
    ++screenrow;
  }
  if (static_cast<long long>(std::trunc(2 * GetTime())) % 2 == 0) {
    const int cy = static_cast<int>(y(screenrow - 1)) + 22;
    DrawLine(static_cast<int>(w), cy, static_cast<int>(w + 10), cy, textcolor);
  }
  rlDrawRenderBatchActive();
  rlSetMatrixModelview(camera);
}

// The offset that puts the open line's last screen row where the view following it keeps it.
float atend(Screen& s) {
  showon(s);
  const double width = ::View::consolewidth();
  std::vector<Reflow::Piece> pieces;
  long long n = 0;
  const ConsoleRows& rows = bufferof(s.owner);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Reflow::wrap(rows[i], width, 1, advance, pieces);
    n += static_cast<long long>(pieces.size());
  }
  Reflow::wrap(s.open, width, 1, advance, pieces, true);
  n += static_cast<long long>(pieces.size());
  const std::string last = s.open.substr(pieces.back().begin);
  if (!last.empty() && static_cast<double>(MeasureTextEx(font, last.c_str(), 24, 1).x) + 10 > width)
    ++n;
  showoff(s);
  return 24.0f * static_cast<float>(Renderer::visiblerows() - (n - 1));
}

Image grab(bool culled, float offset) {
  BeginDrawing();
  ClearBackground(BLACK);
  Camera2D drawn{};
  drawn.zoom = 1;
  drawn.offset.y = offset;
  BeginMode2D(drawn);
  if (culled) {
    Renderer::renderer();
  } else {
    fullframe();
  }
  EndMode2D();
  rlDrawRenderBatchActive();
  Image img = LoadImageFromScreen();
  EndDrawing();
  return img;
}

// Draws the same screen with the game's renderer and by drawing every row whole, and says
// whether the pixels agree.
bool samepixels(Screen& s, float offset) {
  showon(s);
  Image full{}, culled{};
  for (;;) {  // both pictures in the same half second, so the cursor blinks alike
    const double half = std::trunc(2 * GetTime());
    full = grab(false, offset);
    culled = grab(true, offset);
    if (std::trunc(2 * GetTime()) == half) break;
    UnloadImage(full);
    UnloadImage(culled);
  }
  showoff(s);
  const bool same = full.width == culled.width && full.height == culled.height &&
                    std::memcmp(full.data, culled.data,
                                static_cast<std::size_t>(full.width * full.height * 4)) == 0;
  UnloadImage(full);
  UnloadImage(culled);
  return same;
}

}  // namespace

void framefigures() {
  Screen c10 = console(10), c1k = console(1000), c100k = console(100000), c1m = console(1000000);
  Screen p10 = app(ownerbrowser, pagerows(10)), p10k = app(ownerbrowser, pagerows(10000));
  Screen e10 = app(ownereditor, consolerows(10)), e10k = app(ownereditor, consolerows(10000));

  // In a window that 10 rows fill, the short buffers fill the screen just as the long ones do, so
  // both sides draw the same rows and the ratio is the cost of the buffer's length alone.
  heading("Growth with the buffer (main-thread CPU per frame, ratio; wall clock beside it)");
  const int height = WindowSize.height;
  setwindowheight(10 * 24);
  growthfigures(c10, c100k, c1m, p10, p10k, e10, e10k, ", window 10 rows high", true);
  setwindowheight(height);
  // In the full window a 10-row buffer leaves most of the screen empty while a long one fills
  // it: these ratios are those of the rows on screen, which the bare figures below account for.
  std::printf("  the same at %dx%d, where the short side shows fewer rows than the long one:\n",
              WindowSize.width, WindowSize.height);
  growthfigures(c10, c100k, c1m, p10, p10k, e10, e10k, ", full window", false);

  heading("Against a bare raylib program drawing the same rows (CPU ratio; wall beside it)");
  for (Screen* s : {&c10, &c1k, &c1m}) {
    const BareFrame bare = barefor(*s);
    row("OS frame vs bare raylib drawing the same visible rows, " + std::to_string(s->rows.size()) +
            " rows",
        sidebyside([&] { return gameturn(*s); }, [&] { return bareturn(bare); }), "<= 1.10", 1.10);
  }
  for (Screen* s : {&p10k, &e10k}) {
    const BareFrame bare = barefor(*s);
    row(std::string(s->owner == ownerbrowser ? "page viewer" : "editor") +
            " vs bare drawing of the same visible rows",
        sidebyside([&] { return gameturn(*s); }, [&] { return bareturn(bare); }), "<= 1.20", 1.20);
  }

  // One row far wider than the window: the bare program draws only what fits.
  Screen wide;
  wide.rows.push_back(std::string(100000, 'w'));
  wide.line = 1;
  // The game wraps it over the window's rows: the bare program draws the same screen rows, cut
  // beforehand, as a program that keeps its rows cut to the window would.
  BareFrame bare = barefor(wide);
  showon(wide);
  Game::osframe();
  const std::vector<std::string> shown = Renderer::screenrows();
  showoff(wide);
  bare.rows.clear();
  for (std::size_t k = 0; k < shown.size(); ++k) {
    bare.rows.emplace_back(shown[k], 24.0f * static_cast<float>(k));
  }
  bare.camera.offset.y = 0;
  bare.openy = 24.0f * static_cast<float>(shown.size());
  row("one row of 100,000 characters vs bare drawing of what is shown",
      sidebyside([&] { return gameturn(wide); }, [&] { return bareturn(bare); }), "<= 1.20", 1.20);
}

void pixelfigures() {
  heading("Pixels: the game's culled drawing against drawing every row whole");
  Screen end = console(1000);
  Screen wide = console(28);
  wide.rows.push_back(std::string(5000, 'W'));
  wide.rows.push_back(std::string(5000, 'i'));
  wide.open = std::string(3000, 'm');
  wide.line = 30;  // the line counter at the open line, as the shell leaves it after printing
  Screen editor = app(ownereditor, consolerows(10000));
  Screen page = app(ownerbrowser, pagerows(300));
  page.line = 120;
  struct Check {
    const char* what;
    Screen* screen;
    float offset;
  };
  const Check checks[] = {
      {"1,000 rows, scrolled to the end", &end, 24.0f * (16 - 1000)},
      {"rows and an open line far wider than the window", &wide, atend(wide)},
      {"the editor holding 10,000 lines, at the top", &editor, 0},
      {"a page of 300 lines, scrolled to line 120", &page, 24.0f * (16 - 120)},
  };
  for (const Check& c : checks) {
    std::printf("%-66s %8s\n", c.what, samepixels(*c.screen, c.offset) ? "equal" : "DIFFERENT");
  }
  apprunning = ownershell;
}

}  // namespace bench
