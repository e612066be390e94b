#pragma once
// Settings with their defaults, and the tables filled from disk at start-up.
#include <cstdint>
#include <string>
#include <vector>

#include "raylib.h"

struct WindowDims {
  int32_t width;
  int32_t height;
};

// Settings of a new game, before any save file is read.
constexpr WindowDims defaultwindowsize{800, 600};
constexpr Color defaulttextcolor{255, 255, 255, 255};
constexpr Color defaultbgcolor{0, 0, 0, 255};
constexpr int32_t newgameprogress = -1;

// Window sizes a save file may ask for. Below the minimum the title's STORY and WIPE boxes
// would touch (one click could hit both); above the maximum no screen or GPU can hold it.
constexpr WindowDims minwindowsize{400, 300};
constexpr int32_t maxwindowside = 16384;
constexpr bool windowsizeallowed(WindowDims size) {
  return size.width >= minwindowsize.width && size.height >= minwindowsize.height &&
         size.width <= maxwindowside && size.height <= maxwindowside;
}

// Text sizes the player steps through with Ctrl+= and Ctrl+-, in percent of the normal size.
constexpr int32_t textscalesteps[] = {100, 125, 150, 175, 200, 250, 300};
constexpr int32_t defaulttextscale = 100;
constexpr bool textscaleallowed(int32_t percent) {
  for (const int32_t step : textscalesteps) {
    if (step == percent) return true;
  }
  return false;
}

extern WindowDims WindowSize;
extern bool fullscreen;
extern Color textcolor;
extern Color bgcolor;
extern bool debug;
extern int32_t webprogress;
extern int32_t textscale;
// The game speaks what the screen shows (speech on|off), and echoes typed keys while it does
// (speech keys on|off).
extern bool speech;
extern bool speechkeys;
extern const int32_t fontsize;
extern const std::string savefilename;
extern std::vector<std::string> manual;
extern std::vector<std::string> apppaths;
