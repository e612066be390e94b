// The game's performance figures, section by section (BenchKit.h says how each is measured).
// Run under a display: bench/run.sh starts a private Xvfb.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchKit.h"
#include "core/Consts.h"
#include "core/Kelvora.h"
#include "core/StaticVars.h"
#include "raylib.h"

using namespace bench;

namespace {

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
  if (argc == 4 && std::string(argv[1]) == "--title") return titlechild(argv[2], argv[3]);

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
  if (wanted("idle")) {
    // On Linux raylib's window handle points at the X window's id.
    idlefigures(home, gamefolder / "apps" / "homedir",
                *static_cast<const unsigned long*>(GetWindowHandle()));
  }
  if (wanted("startup")) {
    startupfigures(fs::read_symlink("/proc/self/exe").string(), gamefolder, home);
  }
  if (wanted("chinese")) {
    chinesefigures(fs::read_symlink("/proc/self/exe").string(), gamefolder, home);
  }
  loadline("at the end");

  CloseWindow();
  fs::remove_all(work, ec);
  return 0;
}
