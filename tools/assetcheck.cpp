// Checks the generated assets the way the game will load them: every music loop opens as a
// valid stream of 30 to 90 seconds, the gunshot decodes and is short, and the cutscene frames
// are PNGs of one size whose byte order is their play order. Needs no window and no audio device.
#include <raylib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AssetList.h"

namespace fs = std::filesystem;

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
  if (!ok) {
    std::printf("FAIL: %s\n", what.c_str());
    ++failures;
  }
}

std::vector<fs::path> files(const fs::path& dir, const std::string& ext) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end(), [](const fs::path& a, const fs::path& b) {
    return a.filename().string() < b.filename().string();
  });
  return out;
}

// The game ships three or four music loops and an ending of 8 to 12 seconds.
static_assert(assets::trackcount >= 3 && assets::trackcount <= 4, "three or four music loops");
static_assert(assets::cutsceneframes >= 8 * assets::cutscenefps &&
                  assets::cutsceneframes <= 12 * assets::cutscenefps,
              "the ending lasts 8 to 12 seconds");

// The game keeps every cutscene file in video memory for the whole run, as its own texture.
constexpr double framememorylimit = 16e6;

void music(const fs::path& dir) {
  const std::vector<fs::path> songs = files(dir, ".mp3");
  check(songs.size() == assets::trackcount, std::to_string(assets::trackcount) +
                                                " music loops in " + dir.string() + ", found " +
                                                std::to_string(songs.size()));
  for (const char* name : assets::tracks) {
    const fs::path song = dir / (std::string(name) + ".mp3");
    check(fs::is_regular_file(song), song.string() + " exists");
  }
  for (const fs::path& p : songs) {
    Music m = LoadMusicStream(p.string().c_str());
    check(IsMusicValid(m), p.string() + " is a valid music stream");
    const float len = IsMusicValid(m) ? GetMusicTimeLength(m) : 0.0f;
    check(len >= 30.0f && len <= 90.0f,
          p.string() + " lasts 30 to 90 s (" + std::to_string(len) + ")");
    check(m.looping, p.string() + " loops");
    // The stream takes its length from the encoder's header; decoding it all catches a file
    // that was cut short after that header.
    Wave w = LoadWave(p.string().c_str());
    const float decoded =
        w.sampleRate ? static_cast<float>(w.frameCount) / static_cast<float>(w.sampleRate) : 0.0f;
    check(decoded > len - 1.0f, p.string() + " decodes to its full length");
    UnloadWave(w);
    UnloadMusicStream(m);
  }
}

void gunshot(const fs::path& path) {
  Wave w = LoadWave(path.string().c_str());
  check(IsWaveValid(w), path.string() + " decodes");
  const float len =
      w.sampleRate ? static_cast<float>(w.frameCount) / static_cast<float>(w.sampleRate) : 0.0f;
  check(len > 0.1f && len < 2.0f,
        path.string() + " is a short burst (" + std::to_string(len) + " s)");
  UnloadWave(w);
}

bool pngsignature(const fs::path& p) {
  const unsigned char want[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  unsigned char got[8] = {};
  std::ifstream in(p, std::ios::binary);
  in.read(reinterpret_cast<char*>(got), 8);
  return in && std::equal(got, got + 8, want);
}

void frames(const fs::path& dir) {
  const std::vector<fs::path> pngs = files(dir, ".png");
  check(pngs.size() == static_cast<std::size_t>(assets::cutsceneframes),
        std::to_string(assets::cutsceneframes) + " cutscene frames, found " +
            std::to_string(pngs.size()));
  int width = -1, height = -1;
  double memory = 0;  // bytes, at four per pixel: what a driver gives an RGB or RGBA texture
  for (size_t i = 0; i < pngs.size(); ++i) {
    // The game plays frames in byte order of their names: that order must be the drawn order.
    const std::string want = assets::framename(static_cast<int>(i));
    if (pngs[i].filename() != want) {
      check(false, "frame " + std::to_string(i) + " in byte order is " +
                       pngs[i].filename().string() + ", not " + want);
      break;
    }
    check(pngsignature(pngs[i]), pngs[i].string() + " starts with the PNG signature");
    Image img = LoadImage(pngs[i].string().c_str());
    check(IsImageValid(img), pngs[i].string() + " decodes");
    if (i == 0) {
      width = img.width;
      height = img.height;
    }
    check(img.width == width && img.height == height,
          pngs[i].string() + " has the size of the first frame");
    memory += 4.0 * img.width * img.height;
    UnloadImage(img);
  }
  check(width == assets::framewidth && height == assets::frameheight,
        "frames are " + std::to_string(assets::framewidth) + " x " +
            std::to_string(assets::frameheight));
  const double seconds = static_cast<double>(pngs.size()) / assets::cutscenefps;
  std::printf("cutscene: %zu frames of %d x %d, %.1f s at %d a second, %.1f MB as textures\n",
              pngs.size(), width, height, seconds, assets::cutscenefps, memory / 1e6);
  check(memory < framememorylimit, "the cutscene's textures take under 16 MB");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ASSETDIR\n", argv[0]);
    return 2;
  }
  SetTraceLogLevel(LOG_ERROR);
  const fs::path dir = argv[1];
  music(dir / "music");
  gunshot(dir / "sfx" / (std::string(assets::gunshot) + ".mp3"));
  frames(dir / "endingcutscene");
  if (failures == 0) std::printf("generated assets look right\n");
  return failures == 0 ? 0 : 1;
}
