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

extern WindowDims WindowSize;
extern bool fullscreen;
extern Color textcolor;
extern Color bgcolor;
extern bool debug;
extern int32_t webprogress;
extern const int32_t fontsize;
extern const std::string savefilename;
extern std::vector<std::string> manual;
extern std::vector<std::string> apppaths;
