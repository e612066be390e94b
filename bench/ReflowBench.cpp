// Figures for wrapped text: a frame whose rows are wider than the window, at a large text size,
// against a bare raylib program drawing the same screen rows; scrolled far back against the live
// end; and the frame after the text size changes against a normal one.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "apps/Browser.h"
#include "apps/SimpleEdit.h"
#include "console/Renderer.h"
#include "core/Consts.h"
#include "core/Kelvora.h"
#include "core/StaticVars.h"
#include "core/View.h"
#include "raylib.h"

namespace {

double cpuseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double quartile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

constexpr int frames = 20;
constexpr int rounds = 15;

double frametime(const std::function<void()>& frame) {
  const double start = cpuseconds();
  for (int i = 0; i < frames; ++i) frame();
  return (cpuseconds() - start) / frames;
}

// The ratio of a's frame to b's, the two taking turns to go first, one ratio a round.
std::vector<double> sidebyside(const std::function<double()>& a, const std::function<double()>& b) {
  std::vector<double> ratios;
  for (int r = 0; r < rounds; ++r) {
    double ta = 0, tb = 0;
    if (r % 2 == 0) {
      ta = a();
      tb = b();
    } else {
      tb = b();
      ta = a();
    }
    ratios.push_back(ta / tb);
  }
  return ratios;
}

void row(const std::string& what, const std::vector<double>& r, const char* target, double limit) {
  const double med = median(r);
  std::printf("%-66s %8.2f  %6.2f-%-6.2f %-10s %s\n", what.c_str(), med, quartile(r, 0.25),
              quartile(r, 0.75), target,
              limit <= 0     ? ""
              : med <= limit ? "met"
                             : "MISSED");
  std::fflush(stdout);
}

std::string widerow(long long i) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%07lld", i);
  return std::string("row ") + digits + " -- lists file in home directory and more words";
}

// What the frame shows, put in place by swapping.
struct Shown {
  int owner = ownershell;
  ConsoleRows rows;
  std::string open;
  int line = 0;
};

ConsoleRows& bufferof(int owner) {
  if (owner == ownereditor) return simpleedit::editorbuff;
  if (owner == ownerbrowser) return browser::browserbuff;
  return stringbuffer;
}

void on(Shown& s) {
  apprunning = s.owner;
  std::swap(bufferof(s.owner), s.rows);
  linebuffer.assign(s.open.begin(), s.open.end());
  currentline = s.line;
}

void off(Shown& s) { std::swap(bufferof(s.owner), s.rows); }

double game(Shown& s, int back = 0) {
  on(s);
  scrollback = back;
  Game::osframe();
  const double t = frametime([] { Game::osframe(); });
  scrollback = 0;
  off(s);
  return t;
}

// The bare program: the same screen rows drawn with raylib alone, twice for a page or a file as
// the game draws those.
double bare(Shown& s, int back = 0) {
  on(s);
  scrollback = back;
  Game::osframe();
  const std::vector<std::string> rows = Renderer::screenrows();
  scrollback = 0;
  off(s);
  const int passes = s.owner == ownershell ? 1 : 2;
  Camera2D c{};
  c.zoom = View::consolezoom();
  return frametime([&] {
    BeginDrawing();
    ClearBackground(bgcolor);
    BeginMode2D(c);
    for (int p = 0; p < passes; ++p) {
      for (std::size_t i = 0; i < rows.size(); ++i) {
        DrawTextPro(font, rows[i].c_str(), Vector2{0, 24.0f * static_cast<float>(i)}, Vector2{0, 0},
                    0, 24, 1, textcolor);
      }
    }
    EndMode2D();
    EndDrawing();
  });
}

void size(int width, int height) {
  SetWindowSize(width, height);
  WindowSize.width = width;
  WindowSize.height = height;
  for (int i = 0; i < 100 && (GetScreenWidth() != width || GetScreenHeight() != height); ++i) {
    BeginDrawing();
    EndDrawing();
  }
}

}  // namespace

void reflowfigures() {
  std::printf("\n%-66s %8s  %-13s %-10s\n",
              "Wrapped text at 300 % in a 1920x1080 window (CPU ratio)", "median", "spread",
              "target");
  const int width = WindowSize.width, height = WindowSize.height;
  size(1920, 1080);
  textscale = 300;
  Shown console;
  for (long long i = 0; i < 1000000; ++i) console.rows.push_back(widerow(i));
  console.open = "cat notes.txt";
  console.line = 1000000;
  Game::osframe();  // the font for glyphs at 300 %, made once as the game does
  row("OS frame, 1,000,000 wrapped rows, vs bare raylib, same screen rows",
      sidebyside([&] { return game(console); }, [&] { return bare(console); }), "<= 1.10", 1.10);
  // Scrolled back, the rows fill the window, where the live end leaves the third below the line
  // being typed empty: against a window's worth of screen rows back from the end both draw a
  // full window, and the figure is what the distance from the end costs.
  const int window = static_cast<int>(View::consoleheight() / 24) + 1;
  row("scrolled back to the first row vs a window back from the end",
      sidebyside([&] { return game(console, 2000000000); }, [&] { return game(console, window); }),
      "<= 1.10", 1.10);
  row("  (the same vs at the live end, which shows a third fewer rows)",
      sidebyside([&] { return game(console, 2000000000); }, [&] { return game(console); }), "", 0);
  for (const int owner : {ownerbrowser, ownereditor}) {
    Shown app;
    app.owner = owner;
    for (long long i = 0; i < 10000; ++i) {
      app.rows.push_back(widerow(i) + (owner == ownerbrowser ? "\n" : ""));
    }
    app.line = 5000;
    row(std::string(owner == ownerbrowser ? "page viewer" : "editor") +
            ", 10,000 wrapped lines, vs bare raylib",
        sidebyside([&] { return game(app); }, [&] { return bare(app); }), "<= 1.20", 1.20);
  }
  // The text size steps between two sizes whose fonts the game keeps once made: what is left is
  // laying the rows near the view out afresh at the new width.
  textscale = 250;
  on(console);
  Game::osframe();
  off(console);
  int flip = 0;
  row("frame after a text size change, 1,000,000 rows, vs a normal frame",
      sidebyside(
          [&] {
            on(console);
            const double start = cpuseconds();
            for (int i = 0; i < frames; ++i) {
              textscale = (flip++ % 2) != 0 ? 300 : 250;
              Game::osframe();
            }
            off(console);
            return (cpuseconds() - start) / frames;
          },
          [&] { return game(console); }),
      "<= 2.00", 2.0);
  textscale = defaulttextscale;
  size(width, height);
  Game::osframe();
}
