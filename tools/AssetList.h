#pragma once
// The assets the build generates, in one place: the generators and the asset check include this,
// and tools/CMakeLists.txt reads the values below to know which files the build produces (keep
// each declaration on one line, as it is).
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <string>

namespace assets {

// Music loops, each synthesised by kelvora_soundgen and encoded to music/NAME.mp3.
constexpr const char* tracks[] = {"lowband", "mothlight", "cartridge", "relay"};
constexpr std::size_t trackcount = std::size(tracks);
// The one sound effect, encoded to sfx/NAME.mp3.
constexpr const char* gunshot = "gunshot";

// Ending cutscene frames, endingcutscene/frame_000.png onwards. The game plays them in byte
// order of their names, so the number is zero-padded to a fixed width. It shows them at 12 a
// second and keeps each file as its own texture, stretched to the window.
constexpr int cutscenefps = 12;
constexpr int cutsceneframes = 120;
constexpr int framewidth = 200;
constexpr int frameheight = 150;
constexpr const char* frameprefix = "frame_";
constexpr int framedigits = 3;

// The file name of cutscene frame f (0-based).
inline std::string framename(int f) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%0*d", framedigits, f);
  return std::string(frameprefix) + digits + ".png";
}

}  // namespace assets
