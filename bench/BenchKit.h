#pragma once
// What the benchmark's sections share: the clocks and the table, the screens a frame is measured
// on, a bare raylib program drawing the same rows, and the side-by-side rounds. Each figure is a
// ratio measured in this one run: the game against a bare raylib program doing the same visible
// work, or against itself with little work. The two sides alternate round after round on the
// same machine, so load that comes and goes hits both; each figure is the median of the rounds'
// ratios, with the middle half of them as its spread, and the target beside it. Timings are
// figures, never a pass or a fail.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/ConsoleRows.h"
#include "core/StaticVars.h"
#include "raylib.h"

namespace bench {

namespace fs = std::filesystem;

// ---- heap accounting, for the peak memory that a command adds ----

// Bytes the allocator holds for the program now, and the most since a section last set it.
extern std::size_t liveheap;
extern std::size_t peakheap;

// ---- clocks and statistics ----

double wallseconds();
double threadcpuseconds();
double quantile(std::vector<double> v, double q);
// One line of the table: what, the median, the spread (middle half of the rounds), the target.
void row(const std::string& what, const std::vector<double>& values, const std::string& target,
         double limit, bool below = true);
void heading(const char* title);
[[noreturn]] void die(const std::string& why);

// ---- fresh processes ----

// The resident bytes of this process now.
double residentbytes();
// Runs this program again as `self flag who RESULT` in folder, with HOME at home, and returns
// the `count` figures the child wrote into RESULT (dies when it wrote fewer).
std::vector<double> runchild(const std::string& self, const char* flag, const std::string& who,
                             const fs::path& folder, const fs::path& home, std::size_t count);

// ---- the states a frame is measured in ----

std::string number(long long i);
std::string consolerow(long long i);
std::string pageline(long long i);
// A console as a long session leaves it: n rows, scrolled to the end, a line being typed.
ConsoleRows consolerows(long long n);
ConsoleRows pagerows(long long n);

// What a frame shows; put in place by swapping, so switching sides costs nothing.
struct Screen {
  int owner = ownershell;
  ConsoleRows rows;
  std::string open;
  int line = 0;
};

ConsoleRows& bufferof(int owner);
void showon(Screen& s);
void showoff(Screen& s);
Screen console(long long n);
Screen app(int owner, ConsoleRows rows);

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

// At the player's text size the rows are enlarged by it, and fewer of them fit.
BareFrame barefor(const Screen& s);
void bareframe(const BareFrame& b);

// One side's turn: main-thread CPU and wall time per frame.
struct Turn {
  double cpu, wall;
};

Turn frametime(const std::function<void()>& frame);

// Ratios of a's frame time to b's, one per round, the two taking turns to go first.
struct Ratios {
  std::vector<double> cpu, wall;
};

// Rounds of a side-by-side figure, unless a figure asks for other.
constexpr int rounds = 15;
Ratios sidebyside(const std::function<Turn()>& a, const std::function<Turn()>& b,
                  int count = rounds);
// A frame figure: the main thread's CPU ratio against the target, the wall-clock ratio beside it.
// A limit of 0 prints the figure for information, with no target.
void row(const std::string& what, const Ratios& r, const std::string& target, double limit);

Turn gameturn(Screen& s);
Turn bareturn(const BareFrame& b);

void setwindowsize(int width, int height);
void setwindowheight(int height);

// ---- the sections, one file each ----

// BenchFrames.cpp: the culled drawing against drawing everything, and the frame's cost.
void pixelfigures();
void framefigures();
// BenchScreens.cpp: the fit, the text size and scrollback.
void screenfigures();
// BenchSpeech.cpp: speech while printing.
void speechfigures();
// BenchFiles.cpp: cat of a big file, and an app holding it.
void catfigures(const fs::path& home);
void bigfilefigures(const fs::path& home);
// BenchIdle.cpp: a game left alone, key to pixels and the printing frame. HOME for the sound
// device, the game's home folder, and the X window's id.
void idlefigures(const fs::path& home, const fs::path& homedir, unsigned long window);
// BenchStartup.cpp: start-up, in fresh processes (the child side runs in each of them).
int startupchild(const std::string& who, const std::string& result);
void startupfigures(const std::string& self, const fs::path& gamefolder, const fs::path& home);

// BenchGlyphs.cpp: Chinese at the title (fresh processes, the child side in each) and in a frame.
int titlechild(const std::string& lang, const std::string& result);
void chinesefigures(const std::string& self, const fs::path& gamefolder, const fs::path& home);

}  // namespace bench
