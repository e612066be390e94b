// The game's performance figures, each a ratio measured side by side in this one run: the game
// against a bare raylib program doing the same visible work, or against itself with little
// work. The two sides alternate round after round on the same machine, so load that comes and
// goes hits both; each figure is the median of the rounds' ratios, with the middle half of them
// as its spread, and the target beside it. Timings are figures, never a pass or a fail.
// Run under a display: bench/run.sh starts a private Xvfb.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "apps/Browser.h"
#include "apps/SimpleEdit.h"
#include "console/Console.h"
#include "console/LineInput.h"
#include "console/Renderer.h"
#include "core/Consts.h"
#include "core/Kelvora.h"
#include "core/Speech.h"
#include "core/StaticVars.h"
#include "raylib.h"
#include "rlgl.h"
#include "shell/FileCommands.h"

namespace fs = std::filesystem;

// ---- heap accounting, for the peak memory that a command adds ----

namespace {
std::size_t liveheap = 0;
std::size_t peakheap = 0;

// What the allocator really holds for a block: its usable size and its header.
void* take(std::size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  liveheap += malloc_usable_size(p) + sizeof(std::size_t);
  peakheap = std::max(peakheap, liveheap);
  return p;
}
void give(void* p) noexcept {
  if (p == nullptr) return;
  liveheap -= malloc_usable_size(p) + sizeof(std::size_t);
  std::free(p);
}
}  // namespace

void* operator new(std::size_t n) { return take(n); }
void* operator new[](std::size_t n) { return take(n); }
void operator delete(void* p) noexcept { give(p); }
void operator delete[](void* p) noexcept { give(p); }
void operator delete(void* p, std::size_t) noexcept { give(p); }
void operator delete[](void* p, std::size_t) noexcept { give(p); }

namespace {

// ---- clocks and statistics ----

double wallseconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double threadcpuseconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const double at = q * static_cast<double>(v.size() - 1);
  const std::size_t lo = static_cast<std::size_t>(std::floor(at));
  const std::size_t hi = static_cast<std::size_t>(std::ceil(at));
  return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

// One line of the table: what, the median, the spread (middle half of the rounds), the target.
void row(const std::string& what, const std::vector<double>& values, const std::string& target,
         double limit, bool below = true) {
  const double med = quantile(values, 0.5);
  const char* verdict = "";
  if (limit > 0) verdict = (below ? med <= limit : med < limit) ? "met" : "MISSED";
  std::printf("%-66s %8.2f  %6.2f-%-6.2f %-10s %s\n", what.c_str(), med, quantile(values, 0.25),
              quantile(values, 0.75), target.c_str(), verdict);
  std::fflush(stdout);
}

void heading(const char* title) {
  std::printf("\n%-66s %8s  %-13s %-10s\n", title, "median", "spread", "target");
}

[[noreturn]] void die(const std::string& why) {
  std::fprintf(stderr, "bench: %s\n", why.c_str());
  std::exit(1);
}

// ---- the states a frame is measured in ----

// Row numbers of a fixed width, so a long buffer's rows are no wider than a short one's.
std::string number(long long i) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%07lld", i);
  return digits;
}

std::string consolerow(long long i) {
  return "row " + number(i) + " -- lists file in home directory";
}

std::string pageline(long long i) {
  return "line " + number(i) + " of the page, where the story is told in plain words\n";
}

// A console as a long session leaves it: n rows, scrolled to the end, a line being typed.
ConsoleRows consolerows(long long n) {
  ConsoleRows rows;
  for (long long i = 0; i < n; ++i) rows.push_back(consolerow(i));
  return rows;
}

ConsoleRows pagerows(long long n) {
  ConsoleRows rows;
  for (long long i = 0; i < n; ++i) rows.push_back(pageline(i));
  return rows;
}

// What a frame shows; put in place by swapping, so switching sides costs nothing.
struct Screen {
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

void showon(Screen& s) {
  apprunning = s.owner;
  std::swap(bufferof(s.owner), s.rows);
  linebuffer.assign(s.open.begin(), s.open.end());
  currentline = s.line;
  Renderer::scrollto(currentline);
}

void showoff(Screen& s) { std::swap(bufferof(s.owner), s.rows); }

// The bare program's frame: the rows that meet the window, drawn with raylib alone.
struct BareFrame {
  std::vector<std::pair<std::string, float>> rows;  // text and y in console space
  // A page or a file is drawn by its app and again by the console, so the bare program draws
  // those rows twice as well.
  int passes = 1;
  std::string open;
  float openy = 0;
  Camera2D camera{};
};

// How far the font's glyph quads reach above and below their 24-pixel row at size 24: rows that
// far outside the window still put pixels in it, so the bare program draws them too.
std::pair<double, double> glyphreach() {
  const double scale = 24.0 / font.baseSize;
  double top = 0, bottom = 24;
  for (int i = 0; i < font.glyphCount; ++i) {
    const double y = (font.glyphs[i].offsetY - font.glyphPadding) * scale;
    top = std::min(top, y);
    bottom = std::max(
        bottom, y + (static_cast<double>(font.recs[i].height) + 2.0 * font.glyphPadding) * scale);
  }
  return {-top, bottom - 24};
}

// At the player's text size the rows are enlarged by it, and fewer of them fit.
BareFrame barefor(const Screen& s) {
  BareFrame b;
  const float zoom = static_cast<float>(textscale) / 100.0f;
  const int visible = static_cast<int>(static_cast<float>(WindowSize.height) / zoom / 1.5f / 24.0f);
  const int offset = s.line > visible ? 24 * (visible - s.line) : 0;
  b.camera.zoom = zoom;
  b.camera.offset.y = static_cast<float>(offset) * zoom;
  const auto [above, below] = glyphreach();
  const double top = -offset,
               bottom = static_cast<double>(WindowSize.height) / static_cast<double>(zoom) - offset;
  const long long n = static_cast<long long>(s.rows.size());
  for (long long i = 0; i < n; ++i) {
    const double y = 24.0 * static_cast<double>(i);
    if (y - above < bottom && y + 24 + below > top) {
      b.rows.emplace_back(s.rows[static_cast<std::size_t>(i)], static_cast<float>(y));
    }
  }
  b.open = s.open;
  b.openy = 24.0f * static_cast<float>(n);
  b.passes = s.owner == ownershell ? 1 : 2;
  return b;
}

void bareframe(const BareFrame& b) {
  BeginDrawing();
  ClearBackground(bgcolor);
  BeginMode2D(b.camera);
  for (int pass = 0; pass < b.passes; ++pass) {
    for (const auto& r : b.rows) {
      DrawTextPro(font, r.first.c_str(), Vector2{0, r.second}, Vector2{0, 0}, 0, 24, 1, textcolor);
    }
  }
  DrawTextPro(font, b.open.c_str(), Vector2{0, b.openy}, Vector2{0, 0}, 0, 24, 1, textcolor);
  if (static_cast<long long>(std::trunc(2 * GetTime())) % 2 == 0) {
    const float w = MeasureTextEx(font, b.open.c_str(), 24, 1).x;
    const int y = static_cast<int>(b.openy) + 22;
    DrawLine(static_cast<int>(w), y, static_cast<int>(w + 10), y, textcolor);
  }
  EndMode2D();
  EndDrawing();
}

constexpr int framesperturn = 20;
constexpr int rounds = 15;

// One side's turn: main-thread CPU and wall time per frame.
struct Turn {
  double cpu, wall;
};

Turn frametime(const std::function<void()>& frame) {
  const double cpu = threadcpuseconds();
  const double wall = wallseconds();
  for (int i = 0; i < framesperturn; ++i) frame();
  return Turn{(threadcpuseconds() - cpu) / framesperturn, (wallseconds() - wall) / framesperturn};
}

// Ratios of a's frame time to b's, one per round, the two taking turns to go first.
struct Ratios {
  std::vector<double> cpu, wall;
};

Ratios sidebyside(const std::function<Turn()>& a, const std::function<Turn()>& b) {
  Ratios ratios;
  for (int r = 0; r < rounds; ++r) {
    Turn ta{}, tb{};
    if (r % 2 == 0) {
      ta = a();
      tb = b();
    } else {
      tb = b();
      ta = a();
    }
    ratios.cpu.push_back(ta.cpu / tb.cpu);
    ratios.wall.push_back(ta.wall / tb.wall);
  }
  return ratios;
}

// A frame figure: the main thread's CPU ratio against the target, the wall-clock ratio beside it.
// A limit of 0 prints the figure for information, with no target.
void row(const std::string& what, const Ratios& r, const std::string& target, double limit) {
  const double med = quantile(r.cpu, 0.5);
  const char* verdict = limit <= 0 ? "" : med <= limit ? "met" : "MISSED";
  std::printf("%-66s %8.2f  %6.2f-%-6.2f %-10s %-7s wall %.2f (%.2f-%.2f)\n", what.c_str(), med,
              quantile(r.cpu, 0.25), quantile(r.cpu, 0.75), limit <= 0 ? "" : target.c_str(),
              verdict, quantile(r.wall, 0.5), quantile(r.wall, 0.25), quantile(r.wall, 0.75));
  std::fflush(stdout);
}

Turn gameturn(Screen& s) {
  showon(s);
  Game::osframe();  // settles the scroll, as the frame before would have
  const Turn t = frametime([] { Game::osframe(); });
  showoff(s);
  return t;
}

Turn bareturn(const BareFrame& b) {
  return frametime([&b] { bareframe(b); });
}

Screen console(long long n) {
  Screen s;
  s.rows = consolerows(n);
  s.open = "cat notes.txt";
  s.line = static_cast<int>(n);
  return s;
}

Screen app(int owner, ConsoleRows rows) {
  Screen s;
  s.owner = owner;
  s.rows = std::move(rows);
  return s;
}

void setwindowsize(int width, int height) {
  SetWindowSize(width, height);
  WindowSize.width = width;
  WindowSize.height = height;
  for (int i = 0; i < 100 && (GetScreenWidth() != width || GetScreenHeight() != height); ++i) {
    BeginDrawing();
    EndDrawing();
  }
  if (GetScreenWidth() != width || GetScreenHeight() != height) {
    die("the window did not take its new size");
  }
}

void setwindowheight(int height) { setwindowsize(WindowSize.width, height); }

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

// A long buffer against a short one: how the frame grows with the buffer's length.
void growthfigures(Screen& c10, Screen& c100k, Screen& c1m, Screen& p10, Screen& p10k, Screen& e10,
                   Screen& e10k, const std::string& where, bool judged) {
  auto row = [judged](const std::string& what, const Ratios& r, const std::string& target,
                      double limit) { ::row(what, r, target, judged ? limit : 0); };
  row("OS frame, 1,000,000 console rows / 10 rows" + where,
      sidebyside([&] { return gameturn(c1m); }, [&] { return gameturn(c10); }), "<= 1.10", 1.10);
  row("OS frame, 100,000 rows / 10 rows" + where,
      sidebyside([&] { return gameturn(c100k); }, [&] { return gameturn(c10); }), "<= 1.05", 1.05);
  row("page viewer, 10,000-line page / 10-line page" + where,
      sidebyside([&] { return gameturn(p10k); }, [&] { return gameturn(p10); }), "<= 1.10", 1.10);
  row("editor, 10,000-line file / 10-line file" + where,
      sidebyside([&] { return gameturn(e10k); }, [&] { return gameturn(e10); }), "<= 1.10", 1.10);
}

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
  BareFrame bare = barefor(wide);
  std::string& text = bare.rows.front().first;
  std::size_t fits = 1;
  while (fits < text.size() && MeasureTextEx(font, text.substr(0, fits).c_str(), 24, 1).x <
                                   static_cast<float>(WindowSize.width)) {
    ++fits;
  }
  text.resize(fits);
  row("one visible row of 100,000 characters vs bare drawing of what fits",
      sidebyside([&] { return gameturn(wide); }, [&] { return bareturn(bare); }), "<= 1.20", 1.20);
}

// ---- speech ----

// A voice that takes every text at once: all a printing frame hands over reaches it, the most
// the game can ever do for speech in one frame.
class Hush : public SpeechBackend {
 public:
  void start() override {}
  State state() override { return State::ready; }
  void queue(const std::string& /*text*/) override { ++taken; }
  void speak(const std::string& /*text*/) override { ++taken; }
  void cancel() override {}
  int inflight() override { return 0; }
  long taken = 0;
};

// A frame of the terminal while a command prints four rows every frame, speech on or off.
Turn printturn(bool on) {
  Speech::set(on);
  reset();
  currentline = 0;
  return frametime([] {
    Utils::PrintScreen({"a row of output from a command, printed in this frame\n",
                        "another row of the same answer, a little longer than the first\n",
                        "-rw- notes.txt  diary.txt  mail.txt  receipt.txt\n", "done\n"});
    Speech::frame();
    Game::osframe();
  });
}

// A voice as a real one is: what it was handed stays in flight, so the game hands on no more
// than its read-ahead.
class Busy : public Hush {
 public:
  void queue(const std::string& /*text*/) override { ++taken; }
  void cancel() override { taken = 0; }
  int inflight() override { return static_cast<int>(taken); }
};

// F4 on a very long line: the spelling is handed over as the voice gets to it, so the frame it
// is asked in costs what any other frame does.
void spellfigures() {
  apprunning = ownershell;
  Speech::install(std::make_unique<Busy>());
  Speech::startup(false);
  Speech::set(true);
  const std::string line(10000, 'k');
  const auto turn = [&line](bool spell) {
    reset();
    currentline = 0;
    Utils::PrintScreen({"a row of output\n"});
    return frametime([&line, spell] {
      if (spell) Speech::spell(line);
      Speech::frame();
      Game::osframe();
    });
  };
  row("F4 spelling a 10,000-character line vs a frame without it",
      sidebyside([&] { return turn(true); }, [&] { return turn(false); }), "<= 1.05", 1.05);
  Speech::set(false);
  Speech::install(nullptr);
  reset();
}

void speechfigures() {
  heading(
      "Speech while printing 4 rows a frame (main-thread CPU per frame, on vs off; wall beside "
      "it)");
  apprunning = ownershell;
  Speech::install(std::make_unique<Hush>());
  Speech::startup(false);
  row("printing frame, speech on (a voice taking every text at once) vs off",
      sidebyside([] { return printturn(true); }, [] { return printturn(false); }), "<= 1.05", 1.05);

  // The real speech-dispatcher, where one answers (SPEECHD_ADDRESS or the session's own).
  Speech::install(Speech::platformbackend());
  Speech::startup(false);
  Speech::set(true);
  SpeechBackend* voice = Speech::backend();
  for (int i = 0; i < 300 && voice->state() == SpeechBackend::State::starting; ++i) {
    WaitTime(0.01);
  }
  if (voice->state() == SpeechBackend::State::ready) {
    // A figure, not a target: the daemon and its voice run as processes of their own on the
    // same cores, so this ratio also holds their share of the machine; the game's own cost is
    // the row above.
    row("  (the same with the real speech-dispatcher, its processes on the same cores)",
        sidebyside([] { return printturn(true); }, [] { return printturn(false); }), "", 0);
  } else {
    std::printf("  (no speech-dispatcher answered: the row with the real voice is left out)\n");
  }
  Speech::set(false);
  Speech::install(nullptr);
  reset();
  spellfigures();
}

// ---- cat of a big file ----

// About 10 MB of text in lines of 0 to 120 characters, some of them empty.
fs::path writebigfile(const fs::path& dir) {
  const fs::path path = dir / "big.txt";
  std::ofstream out(path, std::ios::binary);
  const char* words[] = {"the", "signal", "relay", "harbor", "quiet",  "room", "moth", "light",
                         "a",   "wire",   "grey",  "dead",   "letter", "of",   "and",  "kelvora"};
  unsigned long long seed = 42;
  std::size_t written = 0;
  std::string line;
  while (written < 10u * 1000u * 1000u) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    const std::size_t length = static_cast<std::size_t>((seed >> 33) % 121);
    line.clear();
    while (line.size() < length) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      if (!line.empty()) line += ' ';
      line += words[(seed >> 40) % 16];
    }
    line += '\n';
    out << line;
    written += line.size();
  }
  return path;
}

double cputime(const std::function<void()>& work) {
  const double start = threadcpuseconds();
  work();
  return threadcpuseconds() - start;
}

void readlines(const fs::path& path, std::vector<std::string>& lines) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
}

void catfigures(const fs::path& home) {
  const fs::path big = writebigfile(home);
  const double size = static_cast<double>(fs::file_size(big));
  std::vector<double> cpu, memory, baselinememory;
  for (int r = 0; r < 7; ++r) {
    reset();
    double tcat = 0, tread = 0;
    // Each side starts from a trimmed heap, so both pay for the memory they take.
    auto runcat = [&] {
      reset();
      malloc_trim(0);
      const std::size_t before = liveheap;
      peakheap = liveheap;
      tcat = cputime([] { Commands::cat("cat big.txt"); });
      memory.push_back(static_cast<double>(peakheap - before) / size);
      reset();
    };
    auto runread = [&] {
      std::vector<std::string> lines;
      malloc_trim(0);
      const std::size_t before = liveheap;
      peakheap = liveheap;
      tread = cputime([&] { readlines(big, lines); });
      baselinememory.push_back(static_cast<double>(peakheap - before) / size);
    };
    if (r % 2 == 0) {
      runcat();
      runread();
    } else {
      runread();
      runcat();
    }
    cpu.push_back(tcat / tread);
  }
  // Opening the same file in the editor: the rows it shows are all it should hold.
  std::vector<double> editormemory;
  for (int r = 0; r < 3; ++r) {
    reset();
    simpleedit::editorbuff.clear();
    malloc_trim(0);
    const std::size_t before = liveheap;
    peakheap = liveheap;
    simpleedit::open(big);
    editormemory.push_back(static_cast<double>(peakheap - before) / size);
    apprunning = ownershell;
    simpleedit::editorbuff.clear();
    reset();
  }
  heading("cat of a 10 MB file");
  row("cat, CPU, vs reading it line by line into a vector of strings", cpu, "<= 1.30", 1.30);
  row("cat, peak memory added / file size", memory, "<= 2.0", 2.0);
  row("  (the vector of strings: peak memory added / file size)", baselinememory, "", 0);
  row("editor opening it, peak memory added / file size", editormemory, "<= 2.0", 2.0);
}

// ---- an app holding a 10 MB file ----

// Milliseconds of the game's own work in one editor or page frame: input and the renderer.
double appwork(int owner) {
  std::vector<double> ms;
  for (int f = 0; f < 60; ++f) {
    BeginDrawing();
    ClearBackground(bgcolor);
    BeginMode2D(cam);
    const double start = wallseconds();
    if (owner == ownereditor) {
      simpleedit::handleinput();
    } else {
      browser::handleinput();
    }
    Renderer::renderer();
    ms.push_back((wallseconds() - start) * 1000);
    EndMode2D();
    Renderer::overlay();
    EndDrawing();
  }
  return quantile(ms, 0.5);
}

void bigfilefigures(const fs::path& home) {
  heading("An app holding the 10 MB file (game work per frame, ms)");
  std::vector<double> editor, page;
  simpleedit::open(home / "big.txt");
  std::vector<std::string> lines;
  readlines(home / "big.txt", lines);
  for (std::string& l : lines) l += "\n";
  ConsoleRows pagebuffer(std::move(lines));
  for (int r = 0; r < 5; ++r) {
    apprunning = ownereditor;
    currentline = 0;
    editor.push_back(appwork(ownereditor));
    std::swap(browser::browserbuff, pagebuffer);
    apprunning = ownerbrowser;
    currentline = 0;
    page.push_back(appwork(ownerbrowser));
    std::swap(browser::browserbuff, pagebuffer);
  }
  row("editor holding a 10 MB file: game work per frame (ms)", editor, "< 2 ms", 2.0, false);
  row("page viewer holding a 10 MB file: game work per frame (ms)", page, "< 2 ms", 2.0, false);
  apprunning = ownershell;
  reset();
}

// ---- start-up, in fresh processes ----

struct Startup {
  double cpu = 0;     // main-thread CPU seconds up to the first title frame
  double rss = 0;     // resident bytes at that moment
  double frames = 0;  // cutscene frames loaded at the title, and their decoded bytes
  double framebytes = 0;
  double endingms = 0;  // the ending's first frame, which loads the frames (game only)
  double endingframes = 0;
};

double residentbytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  double kb = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> kb;
      break;
    }
  }
  return kb * 1024;
}

// The child side: the game's start-up and first title frame, or a bare raylib program opening
// the same window and font and drawing one frame.
int startupchild(const std::string& who, const std::string& result) {
  if (who == "game") {
    Game::startup();
    Game::titleframe();
  } else {
    InitWindow(WindowSize.width, WindowSize.height, "Kelvora");
    font = LoadFont("./assets/Arial.ttf");
    BeginDrawing();
    ClearBackground(BLACK);
    EndDrawing();
  }
  Startup s;
  s.cpu = threadcpuseconds();
  s.rss = residentbytes();
  for (const Texture& t : CutscenePlayer::frames) {
    s.frames += 1;
    s.framebytes += static_cast<double>(t.width) * t.height * 4;
  }
  if (who == "game") {
    // The frames wait for the ending: its first frame is where they cost.
    const double wall = wallseconds();
    currentscene = 2;
    Game::endingframe();
    s.endingms = (wallseconds() - wall) * 1000;
    s.endingframes = static_cast<double>(CutscenePlayer::frames.size());
  }
  std::ofstream out(result);
  out << s.cpu << ' ' << s.rss << ' ' << s.frames << ' ' << s.framebytes << ' ' << s.endingms << ' '
      << s.endingframes << '\n';
  out.close();
  std::_Exit(0);
}

Startup runchild(const std::string& self, const std::string& who, const fs::path& folder,
                 const fs::path& home) {
  const fs::path result = folder.parent_path() / ("startup-" + who + ".txt");
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) std::_Exit(2);
    setenv("HOME", home.c_str(), 1);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execl(self.c_str(), self.c_str(), "--startup", who.c_str(), result.c_str(),
          static_cast<char*>(nullptr));
    std::_Exit(3);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Startup s;
  std::ifstream in(result);
  if (!(in >> s.cpu >> s.rss >> s.frames >> s.framebytes >> s.endingms >> s.endingframes))
    die("start-up run of " + who + " failed");
  fs::remove(result);
  return s;
}

void startupfigures(const std::string& self, const fs::path& gamefolder, const fs::path& home) {
  std::vector<double> cpu, rss, gamecpu, barecpu, gamerss, barerss, ending;
  Startup last;
  for (int r = 0; r < 7; ++r) {
    Startup g, b;
    if (r % 2 == 0) {
      g = runchild(self, "game", gamefolder, home);
      b = runchild(self, "bare", gamefolder, home);
    } else {
      b = runchild(self, "bare", gamefolder, home);
      g = runchild(self, "game", gamefolder, home);
    }
    cpu.push_back(g.cpu / b.cpu);
    rss.push_back(g.rss / b.rss);
    gamecpu.push_back(g.cpu * 1000);
    barecpu.push_back(b.cpu * 1000);
    gamerss.push_back(g.rss / 1e6);
    barerss.push_back(b.rss / 1e6);
    ending.push_back(g.endingms);
    last = g;
  }
  heading("Start-up (fresh processes)");
  row("start-up to first title frame, main-thread CPU, vs bare raylib", cpu, "report", 0);
  row("  game (ms)", gamecpu, "", 0);
  row("  bare (ms)", barecpu, "", 0);
  row("resident memory at the title vs the bare program", rss, "report", 0);
  row("  game (MB)", gamerss, "", 0);
  row("  bare (MB)", barerss, "", 0);
  std::printf("  cutscene: %.0f frames held as textures at the title (%.1f MB decoded)\n",
              last.frames, last.framebytes / 1e6);
  row("the ending's first frame, which loads the cutscene's frames (ms)", ending, "report", 0);
  std::printf("  (it loaded %.0f frames)\n", last.endingframes);
}

// ---- culled drawing against drawing everything ----

// Every row and the open line whole, a running app's rows drawn first as the app draws them and
// then the console's copy; placed as the game places rows, relative to the row at the window's
// top edge under a shift worked out in double, so only what the game leaves out can differ.
void fullframe() {
  const ConsoleRows& rows = bufferof(apprunning);
  const Matrix camera = rlGetMatrixModelview();
  const long long origin =
      static_cast<long long>(std::floor(-static_cast<double>(camera.m13) / 24));
  Matrix shifted = camera;
  shifted.m13 =
      static_cast<float>(static_cast<double>(camera.m13) + 24.0 * static_cast<double>(origin));
  auto y = [origin](std::size_t row) {
    return 24.0f * static_cast<float>(static_cast<long long>(row) - origin);
  };
  rlDrawRenderBatchActive();
  rlSetMatrixModelview(shifted);
  for (int pass = apprunning == ownershell ? 1 : 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      DrawTextPro(font, rows[i].c_str(), Vector2{0, y(i)}, Vector2{0, 0}, 0, 24, 1, textcolor);
    }
  }
  const std::string open(linebuffer.begin(), linebuffer.end());
  const float openy = y(rows.size());
  DrawTextPro(font, open.c_str(), Vector2{0, openy}, Vector2{0, 0}, 0, 24, 1, textcolor);
  if (static_cast<long long>(std::trunc(2 * GetTime())) % 2 == 0) {
    const float w = MeasureTextEx(font, open.c_str(), 24, 1).x;
    DrawLine(static_cast<int>(w), static_cast<int>(openy) + 22, static_cast<int>(w + 10),
             static_cast<int>(openy) + 22, textcolor);
  }
  rlDrawRenderBatchActive();
  rlSetMatrixModelview(camera);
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

void pixelfigures() {
  heading("Pixels: the game's culled drawing against drawing every row whole");
  Screen end = console(1000);
  Screen wide = console(28);
  wide.rows.push_back(std::string(5000, 'W'));
  wide.rows.push_back(std::string(5000, 'i'));
  wide.open = std::string(3000, 'm');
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
      {"1,000 rows, the first frame of the jump to the end", &end, 0},
      {"rows and an open line far wider than the window", &wide, 24.0f * (16 - 30)},
      {"the editor holding 10,000 lines, at the top", &editor, 0},
      {"a page of 300 lines, scrolled to line 120", &page, 24.0f * (16 - 120)},
  };
  for (const Check& c : checks) {
    std::printf("%-66s %8s\n", c.what, samepixels(*c.screen, c.offset) ? "equal" : "DIFFERENT");
  }
  apprunning = ownershell;
}

void loadline(const char* when) {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  std::printf("machine load %s: %s %s %s (1, 5, 15 min) on %ld cores\n", when, one.c_str(),
              five.c_str(), fifteen.c_str(), sysconf(_SC_NPROCESSORS_ONLN));
}

}  // namespace

void reflowfigures();  // ReflowBench.cpp

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--startup") return startupchild(argv[2], argv[3]);

  const fs::path staged = KELVORA_BENCH_GAME;
  const fs::path fontpath = staged / "assets" / "Arial.ttf";
  std::error_code ec;
  if (!fs::is_regular_file(fontpath, ec)) {
    die("the shipped font is missing at " + fontpath.string() +
        " (build the game: it is staged there)");
  }

  // A game folder of our own: the staged assets and disk, never the player's build/game.
  char pattern[] = "/tmp/kelvora-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) die("no temporary folder");
  const fs::path work = pattern;
  const fs::path gamefolder = work / "game";
  const fs::path home = work / "home";
  fs::create_directories(gamefolder);
  fs::create_directories(home);
  fs::copy(staged / "assets", gamefolder / "assets", fs::copy_options::recursive);
  fs::copy(staged / "apps", gamefolder / "apps", fs::copy_options::recursive);
  std::ofstream(home / ".asoundrc") << "pcm.!default { type null }\n";

  loadline("at the start");
  SetTraceLogLevel(LOG_WARNING);
  InitWindow(WindowSize.width, WindowSize.height, "Kelvora bench");
  if (!IsWindowReady()) die("no window (is DISPLAY set? bench/run.sh starts Xvfb)");
  if (chdir(gamefolder.c_str()) != 0) die("cannot enter " + gamefolder.string());
  font = LoadFont("./assets/Arial.ttf");
  if (font.texture.id == GetFontDefault().texture.id || font.glyphCount <= 0) {
    die("raylib could not load the shipped font " + fontpath.string());
  }
  std::printf("font: %s (%d glyphs), window %dx%d\n", fontpath.c_str(), font.glyphCount,
              WindowSize.width, WindowSize.height);
  SetTargetFPS(0);  // frames as fast as they go: the timings are the work, not the frame cap
  cam = Camera2D{};
  cam.zoom = 1;
  currentscene = sceneos;
  Game::booted = true;

  // Every section by default; naming sections on the command line runs only those.
  const std::vector<std::string> only(argv + 1, argv + argc);
  auto wanted = [&only](const char* section) {
    return only.empty() || std::find(only.begin(), only.end(), section) != only.end();
  };
  if (wanted("pixels")) pixelfigures();
  if (wanted("frames")) framefigures();
  if (wanted("screens")) screenfigures();
  if (wanted("reflow")) reflowfigures();
  if (wanted("speech")) speechfigures();
  if (wanted("cat")) catfigures(gamefolder / "apps" / "homedir");
  if (wanted("apps")) bigfilefigures(gamefolder / "apps" / "homedir");
  if (wanted("startup")) {
    startupfigures(fs::read_symlink("/proc/self/exe").string(), gamefolder, home);
  }
  loadline("at the end");

  CloseWindow();
  fs::remove_all(work, ec);
  return 0;
}
