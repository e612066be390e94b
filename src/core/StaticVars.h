#pragma once
// Run-time state of the console, the scenes, the lists and the apps. Every global here is
// defined once in StaticVars.cpp.
#include <cstdint>
#include <string>
#include <vector>

#include "console/ConsoleRows.h"
#include "raylib.h"

// A filled rectangle drawn with the console (framebuffer) or over everything (overlayframebuffer).
struct PixelRect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
  Color color;
};

extern Camera2D cam;
extern Font font;

// The scenes that currentscene names; scenes only move forward.
constexpr int32_t scenetitle = 0;
constexpr int32_t sceneos = 1;
constexpr int32_t sceneending = 2;
// Who owns the keyboard in the operating system, as apprunning names it.
constexpr int32_t ownershell = 0;
constexpr int32_t ownereditor = 1;
constexpr int32_t ownerbrowser = 2;

extern int32_t currentscene;
extern int32_t apprunning;
extern bool quitting;
// The last command was an exit that stayed because the game could not be saved; a second exit
// right after it quits anyway.
extern bool exitunsaved;
extern bool infected;
// Another game runs from this folder: this one neither boots nor saves.
extern bool othergame;
// No save may be written in this run: an unreadable save could not be kept aside, or the folder
// could not be locked against a second game.
extern bool savesblocked;
// Rows printed once, at boot, about what start-up found (an unreadable save, a folder that
// cannot be locked or written).
extern std::vector<std::string> bootnotes;
extern bool ismusicplaying;
extern bool cutscenefinished;

extern ConsoleRows stringbuffer;
extern std::vector<char> linebuffer;
extern int32_t currentline;
// How many rows the terminal's view is scrolled back from its live end (0: at the live end).
extern int32_t scrollback;
extern std::vector<PixelRect> framebuffer;
extern std::vector<PixelRect> overlayframebuffer;

extern std::vector<std::string> ls;
extern std::vector<Music> musiclist;

namespace browser {
extern ConsoleRows browserbuff;
extern std::string filename;
}  // namespace browser

namespace simpleedit {
extern ConsoleRows editorbuff;
extern std::string filename;
// Lines the editor shows at the foot of the window while it stays open (after a failed save).
extern std::vector<std::string> notice;
}  // namespace simpleedit

namespace MediaPlayer {
extern int32_t currentsongplaying;
}

namespace CutscenePlayer {
extern std::vector<Texture> frames;
extern Texture currentvar;
extern int i;
extern bool ended;
extern Sound gunshot;
// Whether the ending has loaded its frames (on its first tick).
extern bool framesloaded;
// Whether the frames' files are still on their way (the web build downloads them while the game
// runs); the ending holds a black picture until they are there.
extern bool framesfollow;
}  // namespace CutscenePlayer
