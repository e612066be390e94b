// Chinese on screen. The language is not chosen here: "Chinese" is the text the title and the
// console are given. Start-up to the first title frame and the memory at the title, in fresh
// processes, with the title's words in Chinese against the same words in English (each drawn
// as the title draws its words, in the frame after start-up's first); and a frame of a console
// holding 1,000 rows of Chinese against a bare raylib program drawing the same glyphs.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "BenchKit.h"
#include "console/Glyphs.h"
#include "console/Renderer.h"
#include "core/Consts.h"
#include "core/Kelvora.h"
#include "core/StaticVars.h"

namespace bench {

namespace {

struct Words {
  const char* text;
  int size;
};
// The title's entries, in English and as the Chinese catalogue has them.
const std::vector<Words> english = {
    {"STORY", 72}, {"MULTIPLAYER\n[UNAVAILIBLE IN THE DEMO]", 48}, {"WIPE SAVE FILE", 72}};
const std::vector<Words> chinese = {
    {"故事", 72}, {"多人游戏\n[试玩版中不可用]", 48}, {"清除存档", 72}};

struct Taken {
  double cpu = 0, rss = 0;
};

Taken runchild(const std::string& self, const std::string& lang, const fs::path& folder,
               const fs::path& home) {
  const std::vector<double> f = bench::runchild(self, "--title", lang, folder, home, 2);
  return Taken{f[0], f[1]};
}

std::string chineserow(long long i) {
  static const std::string text = "我在旧电脑里找到了一封没有寄出的信件和一段奇怪的日记它说";
  const std::size_t glyphs = text.size() / 3;
  const std::size_t from = static_cast<std::size_t>(i) % glyphs;
  std::string row = "第" + number(i) + "行：";
  for (std::size_t k = 0; k < 16; ++k) row += text.substr(3 * ((from + k) % glyphs), 3);
  return row;
}

}  // namespace

int titlechild(const std::string& lang, const std::string& result) {
  Game::startup();
  Game::titleframe();
  BeginDrawing();
  ClearBackground(BLACK);
  int y = 100;
  for (const Words& w : lang == "zh" ? chinese : english) {
    const int width = Glyphs::measuretext(w.text, w.size);
    Glyphs::drawtext(w.text, WindowSize.width / 2 - width / 2, y, w.size, WHITE);
    y += 150;
  }
  EndDrawing();
  std::ofstream out(result);
  out << threadcpuseconds() << ' ' << residentbytes() << '\n';
  out.close();
  std::_Exit(0);
}

void chinesefigures(const std::string& self, const fs::path& gamefolder, const fs::path& home) {
  heading("Chinese on screen");
  std::vector<double> cpu, rss, zhms, enms, zhmb, enmb;
  for (int r = 0; r < 7; ++r) {
    Taken zh, en;
    if (r % 2 == 0) {
      zh = runchild(self, "zh", gamefolder, home);
      en = runchild(self, "en", gamefolder, home);
    } else {
      en = runchild(self, "en", gamefolder, home);
      zh = runchild(self, "zh", gamefolder, home);
    }
    cpu.push_back(zh.cpu / en.cpu);
    rss.push_back(zh.rss / en.rss);
    zhms.push_back(zh.cpu * 1000);
    enms.push_back(en.cpu * 1000);
    zhmb.push_back(zh.rss / 1e6);
    enmb.push_back(en.rss / 1e6);
  }
  row("start-up to the first title frame, Chinese vs English (main-thread CPU)", cpu, "<= 1.15",
      1.15);
  row("  Chinese (ms)", zhms, "", 0);
  row("  English (ms)", enms, "", 0);
  row("resident memory at the title, Chinese vs English", rss, "<= 1.20", 1.20);
  row("  Chinese (MB)", zhmb, "", 0);
  row("  English (MB)", enmb, "", 0);

  // The console's font gains the rows' characters as the game's does when they first show; the
  // bare program draws with that same font.
  Screen s;
  for (long long i = 0; i < 1000; ++i) s.rows.push_back(chineserow(i));
  s.open = "cat notes.txt";
  s.line = 1000;
  const Font plain = font;
  for (const std::string& r : s.rows) Glyphs::want(r);
  font = Renderer::loadconsolefont(Renderer::consolefontpath);
  std::printf("  console font with the rows' characters: %d glyphs, atlas %dx%d\n", font.glyphCount,
              font.texture.width, font.texture.height);
  const BareFrame bare = barefor(s);
  row("OS frame, 1,000 Chinese rows vs bare raylib drawing the same glyphs",
      sidebyside([&] { return gameturn(s); }, [&] { return bareturn(bare); }), "<= 1.10", 1.10);
  UnloadFont(font);
  font = plain;
  Glyphs::forget();
}

}  // namespace bench
