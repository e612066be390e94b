/*
 * Runs the benchmark's measurements and prints them as a table. Global operator new and delete are
 * replaced so liveheap and peakheap track what the allocator holds. A Screen's rows are swapped
 * into the game's buffer by showon and back by showoff, and gameturn and bareturn time frames of
 * the game or of a bare raylib copy. sidebyside alternates two such turns, and row prints the
 * quartiles of their ratios. runchild forks and execs this program so figures come from fresh
 * processes.
 */
#include "BenchKit.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <new>

#include "apps/Browser.h"
#include "apps/SimpleEdit.h"
#include "console/Console.h"
#include "console/Renderer.h"
#include "core/Consts.h"
#include "core/Kelvora.h"

namespace bench {

std::size_t liveheap = 0;
std::size_t peakheap = 0;

namespace {

// What the allocator really holds for a block: its usable size and its header.
void* take(std::size_t n) {
  // A zero-byte request still gets a real block, and failure throws bad_alloc because operator new
  // must never return null.
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  liveheap += malloc_usable_size(p) + sizeof(std::size_t);
  peakheap = std::max(peakheap, liveheap);
  return p;
}
void give(void* p) noexcept {
  if (p == nullptr) return;
  // malloc_usable_size gives the same figure for the same pointer as in take, so liveheap falls by
  // exactly what that block added.
  liveheap -= malloc_usable_size(p) + sizeof(std::size_t);
  std::free(p);
}

// How far the font's glyph quads reach above and below their 24-pixel row at size 24: rows that
// far outside the window still put pixels in it, so the bare program draws them too.
std::pair<double, double> glyphreach() {
  // Example: baseSize 32 gives scale 0.75, and a glyph with offsetY -4 and padding 4 gives y = -6,
  // so the rows reach 6 above. top starts at 0 and bottom at 24, so neither reach is ever
  // negative.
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

// Each turn averages this many frames, so one frame's jitter is spread thin.
constexpr int framesperturn = 20;

}  // namespace

}  // namespace bench

// The sized deletes ignore the size, because give asks the allocator for the block's size.
void* operator new(std::size_t n) { return bench::take(n); }
void* operator new[](std::size_t n) { return bench::take(n); }
void operator delete(void* p) noexcept { bench::give(p); }
void operator delete[](void* p) noexcept { bench::give(p); }
void operator delete(void* p, std::size_t) noexcept { bench::give(p); }
void operator delete[](void* p, std::size_t) noexcept { bench::give(p); }

namespace bench {

// ---- clocks and statistics ----

double wallseconds() {
  // The steady clock never jumps, and only differences of its readings are used.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double threadcpuseconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double residentbytes() {
  // VmRSS is given in kB. If the line is absent the result is 0.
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

std::vector<double> runchild(const std::string& self, const char* flag, const std::string& who,
                             const fs::path& folder, const fs::path& home, std::size_t count) {
  // flag + 2 skips the leading "--". Example: "--startup" and "game" give "startup-game.txt"
  // beside the folder.
  const fs::path result = folder.parent_path() / (std::string(flag + 2) + "-" + who + ".txt");
  // The child's freopen would otherwise write out a copy of what this process has not yet
  // flushed, and the table would repeat its opening lines once per child.
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    // _Exit leaves without flushing stdio or running atexit handlers inherited from the parent.
    // The parent ignores these exit codes and learns of a failure only from missing figures.
    if (chdir(folder.c_str()) != 0) std::_Exit(2);
    setenv("HOME", home.c_str(), 1);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execl(self.c_str(), self.c_str(), flag, who.c_str(), result.c_str(),
          static_cast<char*>(nullptr));
    std::_Exit(3);
  }
  int status = 0;
  // The result file is read only after the child has ended.
  waitpid(pid, &status, 0);
  std::vector<double> figures(count);
  std::ifstream in(result);
  for (double& f : figures) {
    if (!(in >> f)) die(std::string(flag + 2) + " run of " + who + " failed");
  }
  // Removed so a later child with the same name that writes nothing cannot leave these figures to
  // be read.
  fs::remove(result);
  return figures;
}

double quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  // Interpolates between the two nearest sorted values. Example: 15 rounds at q 0.25 give at =
  // 3.5, so the result is v[3] plus half of v[4] - v[3]; q 0.5 gives at = 7, exactly v[7].
  const double at = q * static_cast<double>(v.size() - 1);
  const std::size_t lo = static_cast<std::size_t>(std::floor(at));
  const std::size_t hi = static_cast<std::size_t>(std::ceil(at));
  return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

void row(const std::string& what, const std::vector<double>& values, const std::string& target,
         double limit, bool below) {
  const double med = quantile(values, 0.5);
  const char* verdict = "";
  // With below, a median equal to the limit is met; without it the median must be strictly under.
  // A limit of 0 or less prints no verdict.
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
  // Example: 42 becomes "0000042".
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

// Every other owner draws from the console's stringbuffer.
ConsoleRows& bufferof(int owner) {
  if (owner == ownereditor) return simpleedit::editorbuff;
  if (owner == ownerbrowser) return browser::browserbuff;
  return stringbuffer;
}

void showon(Screen& s) {
  apprunning = s.owner;
  // The swap is constant time. showoff swaps back and must follow, or the game keeps the screen's
  // rows and s.rows holds the game's.
  std::swap(bufferof(s.owner), s.rows);
  linebuffer.assign(s.open.begin(), s.open.end());
  currentline = s.line;
  Renderer::scrollto(currentline);
}

void showoff(Screen& s) { std::swap(bufferof(s.owner), s.rows); }

BareFrame barefor(const Screen& s) {
  BareFrame b;
  const float zoom = static_cast<float>(textscale) / 100.0f;
  // Example: height 1080 at textscale 200 gives zoom 2, and 1080 / 2 / 1.5 / 24 = 15 rows.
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
    // A row is kept when its 24-pixel band, widened by the glyph reach, overlaps the window's span
    // in console space.
    if (y - above < bottom && y + 24 + below > top) {
      b.rows.emplace_back(s.rows[static_cast<std::size_t>(i)], static_cast<float>(y));
    }
  }
  b.open = s.open;
  // The line being typed sits just below the last row.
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
  // The cursor shows in alternate half-seconds of GetTime.
  if (static_cast<long long>(std::trunc(2 * GetTime())) % 2 == 0) {
    const float w = MeasureTextEx(font, b.open.c_str(), 24, 1).x;
    const int y = static_cast<int>(b.openy) + 22;
    DrawLine(static_cast<int>(w), y, static_cast<int>(w + 10), y, textcolor);
  }
  EndMode2D();
  EndDrawing();
}

Turn frametime(const std::function<void()>& frame) {
  const double cpu = threadcpuseconds();
  const double wall = wallseconds();
  for (int i = 0; i < framesperturn; ++i) frame();
  return Turn{(threadcpuseconds() - cpu) / framesperturn, (wallseconds() - wall) / framesperturn};
}

Ratios sidebyside(const std::function<Turn()>& a, const std::function<Turn()>& b, int count) {
  Ratios ratios;
  for (int r = 0; r < count; ++r) {
    Turn ta{}, tb{};
    // Swapping who goes first each round spreads warm caches and passing load over both sides.
    if (r % 2 == 0) {
      ta = a();
      tb = b();
    } else {
      tb = b();
      ta = a();
    }
    // A ratio above 1 means a's frames cost more than b's.
    ratios.cpu.push_back(ta.cpu / tb.cpu);
    ratios.wall.push_back(ta.wall / tb.wall);
  }
  return ratios;
}

void row(const std::string& what, const Ratios& r, const std::string& target, double limit) {
  const double med = quantile(r.cpu, 0.5);
  // Unlike the other row, meeting the target here always allows equality.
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
  // A line equal to the row count puts the view at the end.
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
  // Empty frames give the window system up to 100 chances to apply the size before it counts as
  // failed.
  for (int i = 0; i < 100 && (GetScreenWidth() != width || GetScreenHeight() != height); ++i) {
    BeginDrawing();
    EndDrawing();
  }
  if (GetScreenWidth() != width || GetScreenHeight() != height) {
    die("the window did not take its new size");
  }
}

void setwindowheight(int height) { setwindowsize(WindowSize.width, height); }

}  // namespace bench
