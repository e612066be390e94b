// Start-up, in fresh processes: the game's start-up and first title frame against a bare raylib
// program opening the same window and font.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "BenchKit.h"
#include "core/Consts.h"
#include "core/Kelvora.h"
#include "core/StaticVars.h"
#include "cutscene/CutscenePlayer.h"

namespace bench {

namespace {

struct Startup {
  double cpu = 0;     // main-thread CPU seconds up to the first title frame
  double rss = 0;     // resident bytes at that moment
  double frames = 0;  // cutscene frames loaded at the title, and their decoded bytes
  double framebytes = 0;
  double endingms = 0;  // the ending's first frame, which loads the frames (game only)
  double endingframes = 0;
};

Startup runchild(const std::string& self, const std::string& who, const fs::path& folder,
                 const fs::path& home) {
  const std::vector<double> f = bench::runchild(self, "--startup", who, folder, home, 6);
  return Startup{f[0], f[1], f[2], f[3], f[4], f[5]};
}

}  // namespace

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

}  // namespace bench
