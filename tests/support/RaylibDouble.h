#pragma once
// The raylib test double: every raylib function the game calls, with scripted input per frame,
// a clock, and a log of what was drawn. Link it instead of raylib.
#include <GLFW/glfw3.h>

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "raylib.h"

namespace fake {

struct DrawCall {
  enum Kind { Clear, Text, TextPro, Line, Rect, TexturePro };
  Kind kind;
  std::string text;      // Text / TextPro
  float x = 0, y = 0;    // position, line start, rectangle corner
  float x2 = 0, y2 = 0;  // line end, or rectangle width and height
  float size = 0, spacing = 0;
  Color color{};
  unsigned int fontid = 0;  // texture id of the font (0 = default font for DrawText)
  unsigned int textureid = 0;
  Rectangle source{}, dest{};
  bool inmode2d = false;
  float camoffsety = 0;  // cam offset in force for this draw (inside 2D mode)
  // Vertical shift of the transform in force for this draw: the camera's offset, or what
  // rlSetMatrixModelview put in its place. The draw lands on screen at y + viewy.
  float viewy = 0;
  float viewx = 0;     // the same, across: the draw lands at x * viewzoom + viewx
  float viewzoom = 1;  // the transform's scale for this draw: it lands at y * viewzoom + viewy
  // Where the draw lands in console space, worked out in double as raylib cannot.
  double consoley() const {
    return static_cast<double>(y) + static_cast<double>(viewy) - static_cast<double>(camoffsety);
  }
};

struct StreamStats {
  std::string path;
  bool valid = false;
  bool playing = false;
  int plays = 0, stops = 0, updates = 0, unloads = 0;
};

// What the player does in one frame: keys going down, keys held, typed characters and the mouse.
struct FrameInput {
  std::vector<int> press;       // go down this frame (key-pressed edge, key queue, held)
  std::vector<int> hold;        // held down (already down before this frame)
  std::string type;             // typed characters, one code point per byte
  std::vector<int> codepoints;  // further typed code points, after `type`
  // The platform types the characters even while Ctrl or Alt is held, as browsers do and as a
  // busy desktop was once seen to.
  bool chordchars = false;
  bool click = false;  // left mouse button goes down this frame
  float wheel = 0;     // mouse wheel notches this frame (positive: away from the player)
  int mousex = -100, mousey = -100;
  // The player drags the window to this size before the frame (0 x 0: no resize).
  int resizewidth = 0, resizeheight = 0;
};

struct State {
  // window
  bool windowopen = false;
  bool windowfails = false;  // InitWindow cannot open a window (no display)
  long windowhandle = 0;     // GLFW's handle of the window open
  bool fullscreen = false;
  int togglefullscreens = 0;
  int width = 0, height = 0;
  int initwidth = 0, initheight = 0;  // the size InitWindow was asked for
  int minwidth = 0, minheight = 0;
  int windowedwidth = 0, windowedheight = 0;  // what leaving fullscreen goes back to
  // A size change is seen by IsWindowResized in the frame after it, as raylib's poll reports it.
  bool resizepending = false;
  bool resized = false;
  int setwindowsizes = 0;
  // The monitor the window is on (0 x 0: raylib could not find one), and where its top-left
  // corner is on the desktop.
  int monitorwidth = 1920, monitorheight = 1080;
  int monitorx = 0, monitory = 0;
  // Where the window's top-left corner is on the desktop.
  int windowx = 0, windowy = 0;
  std::string title;
  unsigned int configflags = 0;
  unsigned int configflagsatinit = 0;  // the flags in force when InitWindow ran
  int exitkey = KEY_ESCAPE;
  int targetfps = 0;
  std::vector<int> targetfpshistory;
  bool cursorhidden = false;
  bool closerequested = false;
  bool focused = true;
  bool minimized = false;
  // The window's refresh callback, which GLFW calls when the window system lost the picture.
  GLFWwindowrefreshfun refresh = nullptr;
  double time = 0;
  std::vector<double> waits;  // what frames that drew nothing slept, in seconds
  long frames = 0;            // event polls: EndDrawing's, or a frame's own PollInputEvents
  long begins = 0;            // BeginDrawing calls
  long presents = 0;          // EndDrawing calls: pictures shown
  bool audioopen = false;
  int loglevel = LOG_INFO;  // raylib logs everything from INFO up until told otherwise
  int loglevelatinit = -1;  // the level in force when InitWindow ran

  // input of the current frame
  std::set<int> down, pressed;
  std::set<int> released;  // down in the frame before, up in this one
  std::string clipboard;   // what GetClipboardText gives
  int clipboardreads = 0;
  std::deque<int> keyqueue, charqueue;
  bool mousepressed = false;
  float wheel = 0;
  int mousex = -100, mousey = -100;

  // drawing: the log of the frame in progress, or of the last one when none is; and the log of
  // the last picture presented
  bool indrawing = false;
  std::vector<DrawCall> shown;
  bool inmode2d = false;
  Camera2D mode2dcam{};
  bool modelviewset = false;  // rlSetMatrixModelview replaced the camera's transform
  Matrix modelview{};
  int batchflushes = 0;
  std::vector<DrawCall> draws;

  // randomness: scripted values first, then a fixed sequence from seed
  std::deque<int> random;
  int randomcalls = 0;
  unsigned int seed = 1;

  // audio
  std::map<int, StreamStats> streams;  // music streams and sounds by id
  int nextid = 1;
  std::vector<std::string> loadedtextures;

  // fonts: what a test makes of the next fonts loaded from a file, as a damaged file would
  std::function<void(Font&)> fontdamage;
  int fontunloads = 0;
  int fontdata = 0;  // LoadFontData calls: glyphs rasterised from a font file
};

State& state();
// Everything back to how raylib starts, before InitWindow.
void resetall();
// The input of the next frame; keys held before and not listed in hold are released.
void setinput(const FrameInput& in);
// The id the double gave a stream or sound, 0 for one that failed to load.
int streamid(const Music& music);
int streamid(const Sound& sound);
StreamStats& stats(const Music& music);
StreamStats& stats(const Sound& sound);
// Draw calls of one kind from the current log.
std::vector<DrawCall> calls(DrawCall::Kind kind);
// Width of text as raylib's default font measures it.
int defaultwidth(const std::string& text, int size);
// The window system tells the window that it lost its picture (uncovered, mapped again).
void expose();
// Where two draw logs first differ in what reaches the screen, or "" when nowhere.
std::string difference(const std::vector<DrawCall>& a, const std::vector<DrawCall>& b);

}  // namespace fake
