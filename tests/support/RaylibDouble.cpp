// Definitions of the raylib functions the game calls, against the real raylib.h. They record
// what the game asks for and answer from the scripted state in fake::state().
#include "RaylibDouble.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "rlgl.h"

namespace fake {

namespace {

State& mutablestate() {
  // A function-local static, so the state exists before any other global that uses it.
  static State s;
  return s;
}

// Widths of raylib's default font glyphs, code points 32 to 255 (from raylib's rtext.c).
const int defaultglyphwidths[224] = {
    3, 1, 4, 6, 5, 7, 6, 2, 3, 3, 5, 5, 2, 4, 1, 7, 5, 2, 5, 5, 5, 5, 5, 5, 5, 5, 1, 1, 3, 4, 3, 6,
    7, 6, 6, 6, 6, 6, 6, 6, 6, 3, 5, 6, 5, 7, 6, 6, 6, 6, 6, 6, 7, 6, 7, 7, 6, 6, 6, 2, 7, 2, 3, 5,
    2, 5, 5, 5, 5, 5, 4, 5, 5, 1, 2, 5, 2, 5, 5, 5, 5, 5, 5, 5, 4, 5, 5, 5, 5, 5, 5, 3, 1, 3, 4, 4,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 5, 5, 5, 7, 1, 5, 3, 7, 3, 5, 4, 1, 7, 4, 3, 5, 3, 3, 2, 5, 6, 1, 2, 2, 3, 5, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 7, 6, 6, 6, 6, 6, 3, 3, 3, 3, 7, 6, 6, 6, 6, 6, 6, 5, 6, 6, 6, 6, 6, 6, 4, 6,
    5, 5, 5, 5, 5, 5, 9, 5, 5, 5, 5, 5, 2, 2, 3, 3, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 3, 5};

int glyphwidth(unsigned char c) {
  // Control bytes measure as '?'.
  if (c < 32) return defaultglyphwidths['?' - 32];
  return defaultglyphwidths[c - 32];
}

// raylib's MeasureTextEx for the default font (base size 10), byte by byte.
Vector2 measuredefault(const char* text, float size, float spacing) {
  // An empty or null text measures as zero width and zero height, not as one line's height.
  if (text == nullptr || text[0] == '\0') return Vector2{0, 0};
  float width = 0, widest = 0, height = size;
  int bytes = 0, mostbytes = 0;
  // Widths add up per line in bytes; a newline is not counted in the next line's byte count. For
  // "ab\nc" mostbytes ends as 2, and at size 20 the height is 20 + 22 = 42.
  for (const char* p = text; *p; ++p) {
    bytes++;
    if (*p != '\n') {
      width += static_cast<float>(glyphwidth(static_cast<unsigned char>(*p)));
    } else {
      if (widest < width) widest = width;
      bytes = 0;
      width = 0;
      height += size + 2;
    }
    if (mostbytes < bytes) mostbytes = bytes;
  }
  if (widest < width) widest = width;
  // The widest line's glyph widths scale by size / 10, and spacing is added once between each pair
  // of bytes on the line with the most bytes.
  return Vector2{widest * size / 10.0f + static_cast<float>(mostbytes - 1) * spacing, height};
}

// Glyph tables for the double's fonts, code points 32 to 255, so that code walking a font's
// glyphs advances the pen by what MeasureTextEx measures: the default widths times size / 10.
GlyphInfo* glyphtable() {
  // One static table shared by every font. Its advanceX stays zero, so MeasureTextEx falls back to
  // the box widths from rectable.
  static GlyphInfo glyphs[224];
  for (int i = 0; i < 224; ++i) glyphs[i].value = 32 + i;
  return glyphs;
}
Rectangle* rectable(int basesize) {
  // The arrays are rewritten on every call; any base size other than 10 uses the 32 table. A glyph
  // 5 wide at base 32 gets a box 16 wide.
  static Rectangle recs10[224], recs32[224];
  Rectangle* recs = basesize == 10 ? recs10 : recs32;
  for (int i = 0; i < 224; ++i) {
    recs[i].width = static_cast<float>(defaultglyphwidths[i] * basesize) / 10.0f;
    recs[i].height = static_cast<float>(basesize);
  }
  return recs;
}

// What LoadFont falls back to, like raylib: the built-in font (texture id 1).
Font defaultfont() {
  Font f{};
  f.baseSize = 10;
  f.glyphCount = 224;
  f.glyphs = glyphtable();
  f.recs = rectable(10);
  // Texture id 1 is how UnloadFont recognises the default font.
  f.texture.id = 1;
  f.texture.width = 128;
  f.texture.height = 128;
  return f;
}

std::string readhead(const char* path, std::size_t n) {
  std::ifstream in(path, std::ios::binary);
  std::string head(n, '\0');
  // An unreadable file gives an empty head, and a short file gives fewer than n bytes.
  if (!in) return std::string();
  in.read(&head[0], static_cast<std::streamsize>(n));
  head.resize(static_cast<std::size_t>(in.gcount()));
  return head;
}

bool regularfile(const char* path) {
  std::error_code ec;
  return path != nullptr && std::filesystem::is_regular_file(path, ec);
}

// An MP3 as the double sees one: an ID3 tag or an MPEG frame sync at the start.
bool looksmp3(const char* path) {
  if (!regularfile(path)) return false;
  const std::string h = readhead(path, 3);
  if (h.size() < 2) return false;
  if (h.size() == 3 && h == "ID3") return true;
  return static_cast<unsigned char>(h[0]) == 0xFF &&
         (static_cast<unsigned char>(h[1]) & 0xE0) == 0xE0;
}

AudioStream newstream(const char* path, bool valid) {
  AudioStream s{};
  // A failed load gets a zero buffer, which lookup treats as no stream.
  if (!valid) return s;
  State& st = state();
  // The stream id is kept inside the buffer pointer; nextid is also used for font and texture ids.
  const int id = st.nextid++;
  st.streams[id].path = path;
  st.streams[id].valid = true;
  s.buffer = reinterpret_cast<rAudioBuffer*>(static_cast<intptr_t>(id));
  s.sampleRate = 44100;
  s.sampleSize = 16;
  s.channels = 2;
  return s;
}

int idof(const AudioStream& s) { return static_cast<int>(reinterpret_cast<intptr_t>(s.buffer)); }

StreamStats* lookup(const AudioStream& s) {
  const int id = idof(s);
  if (id == 0) return nullptr;
  auto it = state().streams.find(id);
  return it == state().streams.end() ? nullptr : &it->second;
}

void log(DrawCall call) {
  State& st = state();
  // Each draw carries the camera and modelview in force, so comparisons see where it actually
  // lands: m12 and m13 are the shift, m5 the vertical zoom.
  call.inmode2d = st.inmode2d;
  call.camoffsety = st.inmode2d ? st.mode2dcam.offset.y : 0;
  call.viewy = st.inmode2d ? rlGetMatrixModelview().m13 : 0;
  call.viewx = st.inmode2d ? rlGetMatrixModelview().m12 : 0;
  call.viewzoom = st.inmode2d ? rlGetMatrixModelview().m5 : 1;
  st.draws.push_back(std::move(call));
}

}  // namespace

State& state() { return mutablestate(); }

void resetall() { mutablestate() = State(); }

void setinput(const FrameInput& in) {
  State& st = state();
  // Keys held in the previous frame but absent now become this frame's releases.
  const std::set<int> before = st.down;
  st.down.clear();
  st.pressed.clear();
  st.keyqueue.clear();
  st.charqueue.clear();
  for (int k : in.hold) st.down.insert(k);
  // A pressed key also counts as down, and it is queued for GetKeyPressed; pressing the exit key
  // asks the window to close, unless the exit key is 0.
  for (int k : in.press) {
    st.down.insert(k);
    st.pressed.insert(k);
    st.keyqueue.push_back(k);
    if (k == st.exitkey && k != 0) st.closerequested = true;
  }
  st.released.clear();
  for (int k : before) {
    if (st.down.count(k) == 0) st.released.insert(k);
  }
  // Like GLFW, a key typed while Ctrl or Alt is held gives no character, only the key.
  const bool plain = st.down.count(KEY_LEFT_CONTROL) == 0 &&
                     st.down.count(KEY_RIGHT_CONTROL) == 0 && st.down.count(KEY_LEFT_ALT) == 0 &&
                     st.down.count(KEY_RIGHT_ALT) == 0;
  // chordchars lets a test type characters even while Ctrl or Alt is held.
  if (plain || in.chordchars) {
    for (char c : in.type) st.charqueue.push_back(static_cast<unsigned char>(c));
    for (int c : in.codepoints) st.charqueue.push_back(c);
  }
  if (in.resizewidth > 0 && in.resizeheight > 0) {
    st.width = in.resizewidth;
    st.height = in.resizeheight;
    st.resizepending = true;
  }
  // A resize from this input, or one left pending by SetWindowSize or ToggleFullscreen since the
  // last frame, is reported for this frame only.
  st.resized = st.resizepending;
  st.resizepending = false;
  st.mousepressed = in.click;
  st.wheel = in.wheel;
  st.mousex = in.mousex;
  st.mousey = in.mousey;
}

int streamid(const Music& music) { return idof(music.stream); }
int streamid(const Sound& sound) { return idof(sound.stream); }

// Unlike lookup, this adds an empty entry when the id is unknown.
StreamStats& stats(const Music& music) { return state().streams[idof(music.stream)]; }
StreamStats& stats(const Sound& sound) { return state().streams[idof(sound.stream)]; }

std::vector<DrawCall> calls(DrawCall::Kind kind) {
  std::vector<DrawCall> out;
  for (const DrawCall& c : state().draws) {
    if (c.kind == kind) out.push_back(c);
  }
  return out;
}

int defaultwidth(const std::string& text, int size) { return MeasureText(text.c_str(), size); }

void expose() {
  // Calls the game's GLFW refresh callback with a null window, as GLFW does when the window needs
  // to be redrawn.
  if (state().refresh != nullptr) state().refresh(nullptr);
}

namespace {

std::string describe(const DrawCall& c) {
  return "kind " + std::to_string(c.kind) + " \"" + c.text + "\" at " + std::to_string(c.x) + "," +
         std::to_string(c.y) + " colour " + std::to_string(c.color.r) + "," +
         std::to_string(c.color.g) + "," + std::to_string(c.color.b) + "," +
         std::to_string(c.color.a);
}

bool same(const Rectangle& a, const Rectangle& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The same pixels: camoffsety only says which camera was in force, and viewx, viewy and viewzoom
// already hold what it does to the draw.
bool same(const DrawCall& a, const DrawCall& b) {
  return a.kind == b.kind && a.text == b.text && a.x == b.x && a.y == b.y && a.x2 == b.x2 &&
         a.y2 == b.y2 && a.size == b.size && a.spacing == b.spacing && a.color.r == b.color.r &&
         a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a &&
         a.fontid == b.fontid && a.textureid == b.textureid && same(a.source, b.source) &&
         same(a.dest, b.dest) && a.inmode2d == b.inmode2d && a.viewy == b.viewy &&
         a.viewx == b.viewx && a.viewzoom == b.viewzoom;
}

}  // namespace

std::string difference(const std::vector<DrawCall>& a, const std::vector<DrawCall>& b) {
  // Only the first differing draw is reported; an empty result means both lists hold the same
  // pixels.
  for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
    if (i >= a.size()) return "draw " + std::to_string(i) + " missing, was " + describe(b[i]);
    if (i >= b.size()) return "draw " + std::to_string(i) + " added: " + describe(a[i]);
    if (!same(a[i], b[i])) {
      return "draw " + std::to_string(i) + ": " + describe(a[i]) + ", was " + describe(b[i]);
    }
  }
  return "";
}

}  // namespace fake

using fake::DrawCall;
using fake::state;

// ---- window and frame ----

void InitWindow(int width, int height, const char* title) {
  // The handle counter sits outside State, so resetall never restarts it and every window opened
  // in the run gets a new handle.
  static long opened = 0;
  state().windowhandle = ++opened;
  // windowfails lets a test make the window fail to open.
  state().windowopen = !state().windowfails;
  state().loglevelatinit = state().loglevel;
  state().configflagsatinit = state().configflags;
  state().width = width;
  state().height = height;
  state().initwidth = width;
  state().initheight = height;
  // Like raylib: centred on the monitor, past its edges when larger.
  state().windowx = state().monitorx + (state().monitorwidth - width) / 2;
  // Example: a monitor 1920 wide and a window 800 wide put the window at monitorx + 560; a window
  // 2000 wide goes to monitorx - 40.
  state().windowy = state().monitory + (state().monitorheight - height) / 2;
  state().title = title ? title : "";
  state().time = 0;
}
void CloseWindow(void) { state().windowopen = false; }
bool WindowShouldClose(void) { return state().closerequested; }
bool IsWindowReady(void) { return state().windowopen; }
bool IsWindowFullscreen(void) { return state().fullscreen; }
bool IsWindowFocused(void) { return state().focused; }
bool IsWindowMinimized(void) { return state().minimized; }
// The window raylib opened is GLFW's current one; every window the double opens has a handle of
// its own, never dereferenced.
GLFWwindow* glfwGetCurrentContext(void) {
  if (!state().windowopen) return nullptr;
  return reinterpret_cast<GLFWwindow*>(static_cast<std::uintptr_t>(state().windowhandle));
}
GLFWwindowrefreshfun glfwSetWindowRefreshCallback(GLFWwindow*, GLFWwindowrefreshfun callback) {
  const GLFWwindowrefreshfun before = state().refresh;
  state().refresh = callback;
  return before;
}
// Like raylib: fullscreen takes the monitor's size and leaving it gives the window its old size
// back, each a resize the next frame sees.
void ToggleFullscreen(void) {
  fake::State& st = state();
  st.fullscreen = !st.fullscreen;
  st.togglefullscreens++;
  if (st.fullscreen) {
    // The windowed size is saved only when entering fullscreen, and leaving fullscreen restores
    // it.
    st.windowedwidth = st.width;
    st.windowedheight = st.height;
    st.width = st.monitorwidth;
    st.height = st.monitorheight;
  } else {
    st.width = st.windowedwidth;
    st.height = st.windowedheight;
  }
  st.resizepending = true;
}
bool IsWindowResized(void) { return state().resized; }
void SetWindowMinSize(int width, int height) {
  state().minwidth = width;
  state().minheight = height;
}
void SetWindowSize(int width, int height) {
  state().width = width;
  state().height = height;
  state().setwindowsizes++;
  state().resizepending = true;
}
void SetWindowTitle(const char* title) { state().title = title ? title : ""; }
void SetWindowPosition(int x, int y) {
  state().windowx = x;
  state().windowy = y;
}
int GetCurrentMonitor(void) { return 0; }
Vector2 GetMonitorPosition(int monitor) {
  if (monitor != 0) return Vector2{0, 0};
  return Vector2{static_cast<float>(state().monitorx), static_cast<float>(state().monitory)};
}
int GetMonitorWidth(int monitor) { return monitor == 0 ? state().monitorwidth : 0; }
int GetMonitorHeight(int monitor) { return monitor == 0 ? state().monitorheight : 0; }
int GetScreenWidth(void) { return state().width; }
int GetScreenHeight(void) { return state().height; }
int GetRenderWidth(void) { return state().width; }
int GetRenderHeight(void) { return state().height; }
// Flags accumulate; this never clears one.
void SetConfigFlags(unsigned int flags) { state().configflags |= flags; }
void SetExitKey(int key) { state().exitkey = key; }
void SetTraceLogLevel(int logLevel) { state().loglevel = logLevel; }
void SetTargetFPS(int fps) {
  state().targetfps = fps;
  state().targetfpshistory.push_back(fps);
}
// With no target set, the double reports 60.
int GetFPS(void) { return state().targetfps > 0 ? state().targetfps : 60; }
double GetTime(void) { return state().time; }
void HideCursor(void) { state().cursorhidden = true; }

const char* GetWorkingDirectory(void) {
  static char dir[4096];
  // The same static buffer is returned on each call, overwritten each time, and empty when getcwd
  // fails.
  if (getcwd(dir, sizeof dir) == nullptr) dir[0] = '\0';
  return dir;
}

int GetRandomValue(int min, int max) {
  fake::State& st = state();
  st.randomcalls++;
  // A reversed range is swapped before use.
  if (min > max) std::swap(min, max);
  int value;
  // Scripted values come out first and are clamped to the range too; after that, a linear
  // congruential step on the seed picks a value. For min 1 and max 6, span is 6 and the value is 1
  // + (seed >> 8) % 6.
  if (!st.random.empty()) {
    value = st.random.front();
    st.random.pop_front();
  } else {
    st.seed = st.seed * 1103515245u + 12345u;
    // The span is computed in long long, so a full int range does not overflow.
    const long long span = static_cast<long long>(max) - min + 1;
    value = static_cast<int>(min + static_cast<long long>((st.seed >> 8) % span));
  }
  if (value < min) value = min;
  if (value > max) value = max;
  return value;
}

void BeginDrawing(void) {
  state().indrawing = true;
  state().begins++;
  // A frame's draws start empty, so draws holds only this frame's calls until the next
  // BeginDrawing.
  state().draws.clear();
}
// Like raylib's event poll, with the frame's wait before it: edges and queues last one frame.
void PollInputEvents(void) {
  fake::State& st = state();
  // Keys held down stay down until the next setinput; only the edges, the queues and the click end
  // with the frame.
  st.pressed.clear();
  st.released.clear();
  st.keyqueue.clear();
  st.charqueue.clear();
  st.mousepressed = false;
  st.frames++;
  // Time moves one frame at the target rate: 1/60 of a second when no rate is set.
  st.time += 1.0 / (st.targetfps > 0 ? st.targetfps : 60);
}
void EndDrawing(void) {
  fake::State& st = state();
  st.indrawing = false;
  st.presents++;
  // shown is copied before the input is polled, and it is what checkunchanged compares against.
  st.shown = st.draws;
  PollInputEvents();
}
void ClearBackground(Color color) {
  DrawCall c{};
  c.kind = DrawCall::Clear;
  c.color = color;
  fake::log(c);
}
void BeginMode2D(Camera2D camera) {
  state().inmode2d = true;
  state().mode2dcam = camera;
  // Any modelview set by hand is dropped when the camera changes.
  state().modelviewset = false;
}
void EndMode2D(void) {
  state().inmode2d = false;
  state().modelviewset = false;
}
// The transform BeginMode2D loads: scale by zoom, then shift by offset - target * zoom (no
// rotation).
Matrix rlGetMatrixModelview(void) {
  // A matrix set by rlSetMatrixModelview stays in force until the next BeginMode2D or EndMode2D.
  if (state().modelviewset) return state().modelview;
  Matrix m{};
  m.m0 = m.m5 = m.m10 = m.m15 = 1;
  if (state().inmode2d) {
    const Camera2D& c = state().mode2dcam;
    m.m0 = m.m5 = c.zoom;
    // Example: zoom 2, offset.x 100 and target.x 30 give m12 = 100 - 60 = 40.
    m.m12 = c.offset.x - c.target.x * c.zoom;
    m.m13 = c.offset.y - c.target.y * c.zoom;
  }
  return m;
}
void rlSetMatrixModelview(Matrix view) {
  state().modelviewset = true;
  state().modelview = view;
}
void rlDrawRenderBatchActive(void) { state().batchflushes++; }

// ---- input ----

bool IsKeyPressed(int key) { return state().pressed.count(key) > 0; }
bool IsKeyDown(int key) { return state().down.count(key) > 0; }
bool IsKeyReleased(int key) { return state().released.count(key) > 0; }
const char* GetClipboardText(void) {
  state().clipboardreads++;
  return state().clipboard.c_str();
}
int GetKeyPressed(void) {
  fake::State& st = state();
  // An empty queue gives 0, as raylib does.
  if (st.keyqueue.empty()) return 0;
  const int k = st.keyqueue.front();
  st.keyqueue.pop_front();
  return k;
}
int GetCharPressed(void) {
  fake::State& st = state();
  if (st.charqueue.empty()) return 0;
  const int c = st.charqueue.front();
  st.charqueue.pop_front();
  return c;
}
bool IsMouseButtonPressed(int button) {
  // Only the left button is scripted; a press is seen for one frame.
  return button == MOUSE_BUTTON_LEFT && state().mousepressed;
}
int GetMouseX(void) { return state().mousex; }
float GetMouseWheelMove(void) { return state().wheel; }
int GetMouseY(void) { return state().mousey; }

// ---- shapes ----

bool CheckCollisionRecs(Rectangle rec1, Rectangle rec2) {
  // The comparisons are strict, so rectangles that only share an edge do not collide.
  return (rec1.x < (rec2.x + rec2.width) && (rec1.x + rec1.width) > rec2.x) &&
         (rec1.y < (rec2.y + rec2.height) && (rec1.y + rec1.height) > rec2.y);
}
void DrawLine(int startPosX, int startPosY, int endPosX, int endPosY, Color color) {
  DrawCall c{};
  c.kind = DrawCall::Line;
  c.x = static_cast<float>(startPosX);
  c.y = static_cast<float>(startPosY);
  c.x2 = static_cast<float>(endPosX);
  c.y2 = static_cast<float>(endPosY);
  c.color = color;
  fake::log(c);
}
void DrawRectangle(int posX, int posY, int width, int height, Color color) {
  DrawCall c{};
  c.kind = DrawCall::Rect;
  c.x = static_cast<float>(posX);
  c.y = static_cast<float>(posY);
  // For rectangles, x2 and y2 hold the width and height, not the far corner.
  c.x2 = static_cast<float>(width);
  c.y2 = static_cast<float>(height);
  c.color = color;
  fake::log(c);
}

// ---- text ----

namespace fake {
// Fonts made glyph by glyph, whose arrays UnloadFont frees; kept across resets, as the game
// keeps its fonts.
std::set<const GlyphInfo*>& owned() {
  // A function-local static outside State, so resetall leaves these fonts registered.
  static std::set<const GlyphInfo*> glyphs;
  return glyphs;
}
}  // namespace fake

Font GetFontDefault(void) { return fake::defaultfont(); }
namespace fake {
namespace {
// A font loaded from a TrueType file: the double's glyph table at base size 32.
Font loadedfont() {
  Font f{};
  f.baseSize = 32;
  // Only the first 95 entries of the shared table, code points 32 to 126, are searched, so any
  // other character measures as '?'.
  f.glyphCount = 95;
  f.glyphs = fake::glyphtable();
  f.recs = fake::rectable(32);
  // Loaded fonts get texture ids of 100 and up, apart from the default font's 1.
  f.texture.id = static_cast<unsigned int>(100 + state().nextid++);
  f.texture.width = 512;
  f.texture.height = 512;
  // fontdamage lets a test alter each loaded font before the game sees it.
  if (state().fontdamage) state().fontdamage(f);
  return f;
}
}  // namespace
}  // namespace fake

Font LoadFont(const char* fileName) {
  // A missing path or one that is not a regular file falls back to the default font, as raylib
  // does.
  if (!fake::regularfile(fileName)) return fake::defaultfont();
  return fake::loadedfont();
}
Font LoadFontFromMemory(const char* fileType, const unsigned char* fileData, int dataSize,
                        int fontSize, const int*, int) {
  const std::string type = fileType != nullptr ? fileType : "";
  // Only non-empty data typed .ttf or .otf loads; anything else falls back to the default font.
  if (fileData == nullptr || dataSize <= 0 || (type != ".ttf" && type != ".otf")) {
    return fake::defaultfont();
  }
  Font f = fake::loadedfont();
  // raylib makes the atlas at the size asked for (32 when asked for nothing).
  if (fontSize > 0) f.baseSize = fontSize;
  return f;
}
// Like raylib, the default font is never unloaded.
void UnloadFont(Font font) {
  if (font.texture.id != fake::defaultfont().texture.id) state().fontunloads++;
  // A font made glyph by glyph owns its arrays, as raylib's do.
  if (font.glyphs != nullptr && fake::owned().erase(font.glyphs) > 0) {
    for (int i = 0; i < font.glyphCount; ++i) std::free(font.glyphs[i].image.data);
    std::free(font.glyphs);
    std::free(font.recs);
  }
}
int MeasureText(const char* text, int fontSize) {
  // Sizes below 10 are raised to 10, and spacing is size / 10 in integer division: size 25 gives
  // spacing 2.
  if (fontSize < 10) fontSize = 10;
  return static_cast<int>(
      fake::measuredefault(text, static_cast<float>(fontSize), static_cast<float>(fontSize / 10))
          .x);
}
// Fonts measure as raylib measures them: code point by code point (UTF-8, a broken sequence
// as '?'), each glyph's advance (or its box's width) scaled from the font's size, with the
// spacing between glyphs; a character the font lacks measures as its '?'.
Vector2 MeasureTextEx(Font font, const char* text, float fontSize, float spacing) {
  // A font without a texture, for example a zero Font, measures as nothing.
  if (font.texture.id == 0) return Vector2{0, 0};
  if (text == nullptr || text[0] == '\0') return Vector2{0, 0};
  // Example: a font of base size 32 drawn at 16 has its glyph widths halved.
  const float scale = fontSize / static_cast<float>(font.baseSize);
  float width = 0, widest = 0, height = fontSize;
  int glyphs = 0, mostglyphs = 0;
  for (const char* p = text; *p;) {
    int bytes = 1;
    // A broken UTF-8 sequence consumes one byte and measures as '?'.
    const int c = GetCodepointNext(p, &bytes);
    p += bytes;
    if (c == '\n') {
      widest = std::max(widest, width);
      width = 0;
      glyphs = 0;
      height += fontSize + 2;
      continue;
    }
    const int i = GetGlyphIndex(font, c);
    width += font.glyphs[i].advanceX != 0 ? static_cast<float>(font.glyphs[i].advanceX)
                                          : font.recs[i].width;
    mostglyphs = std::max(mostglyphs, ++glyphs);
  }
  widest = std::max(widest, width);
  return Vector2{widest * scale + static_cast<float>(mostglyphs - 1) * spacing, height};
}
int GetGlyphIndex(Font font, int codepoint) {
  int fallback = 0;
  for (int i = 0; i < font.glyphCount; ++i) {
    // The fallback is the last '?' seen; it stays 0 when the font has no '?'.
    if (font.glyphs[i].value == '?') fallback = i;
    if (font.glyphs[i].value == codepoint) return i;
  }
  return fallback;
}
int GetCodepointNext(const char* text, int* codepointSize) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  // Anything that is not a well-formed sequence, such as a stray continuation byte, gives '?' and
  // consumes one byte.
  int c = '?';
  *codepointSize = 1;
  if ((p[0] & 0xf8) == 0xf0) {
    // Each continuation byte is checked in order, and the && stops at the first failure, so a
    // terminating NUL ends the check before any byte past it is read.
    if ((p[1] & 0xc0) == 0x80 && (p[2] & 0xc0) == 0x80 && (p[3] & 0xc0) == 0x80) {
      c = ((p[0] & 0x07) << 18) | ((p[1] & 0x3f) << 12) | ((p[2] & 0x3f) << 6) | (p[3] & 0x3f);
      *codepointSize = 4;
    }
  } else if ((p[0] & 0xf0) == 0xe0) {
    if ((p[1] & 0xc0) == 0x80 && (p[2] & 0xc0) == 0x80) {
      c = ((p[0] & 0x0f) << 12) | ((p[1] & 0x3f) << 6) | (p[2] & 0x3f);
      *codepointSize = 3;
    }
  } else if ((p[0] & 0xe0) == 0xc0) {
    if ((p[1] & 0xc0) == 0x80) {
      // Example: 0xC3 0xA9 gives (3 << 6) | 0x29 = 233.
      c = ((p[0] & 0x1f) << 6) | (p[1] & 0x3f);
      *codepointSize = 2;
    }
  } else if (p[0] < 0x80) {
    c = p[0];
  }
  return c;
}

// ---- fonts made from font data, glyph by glyph ----

namespace fake {
namespace {
// What a font file holds here: an OpenType file with CFF outlines (the Chinese and Japanese
// font) the characters from U+2E80 on, any other file every character below that.
bool holds(const unsigned char* data, int size, int c) {
  const bool cff = size >= 4 && std::memcmp(data, "OTTO", 4) == 0;
  // Non-CFF data never holds code points below 32, and CFF data holds only those from 0x2e80, so
  // advance is never given one below 32.
  return cff ? c >= 0x2e80 : c >= 32 && c < 0x2e80;
}
// Advances: the default font's widths below 256, full width for Chinese and Japanese.
int advance(int c, int size) {
  // Example: at size 20 a code point from U+2E80 advances 20, and one between 256 and U+2E80
  // advances 12.
  if (c < 256) return defaultglyphwidths[c - 32] * size / 10;
  return c >= 0x2e80 ? size : size * 6 / 10;
}
}  // namespace
}  // namespace fake

// Zeroed memory, so glyph fields that are never set read as zero.
void* MemAlloc(unsigned int size) { return std::calloc(size, 1); }
void MemFree(void* ptr) { std::free(ptr); }
GlyphInfo* LoadFontData(const unsigned char* fileData, int dataSize, int fontSize,
                        const int* codepoints, int codepointCount, int, int* glyphCount) {
  *glyphCount = 0;
  // glyphCount is zeroed first, so a failed load also reports no glyphs.
  if (fileData == nullptr || dataSize <= 0 || codepoints == nullptr) return nullptr;
  // Room is made for every code point asked for, but only the ones the data holds are filled,
  // packed at the front; n counts them.
  auto* glyphs = static_cast<GlyphInfo*>(
      std::calloc(static_cast<std::size_t>(codepointCount), sizeof(GlyphInfo)));
  int n = 0;
  for (int i = 0; i < codepointCount; ++i) {
    if (!fake::holds(fileData, dataSize, codepoints[i])) continue;
    GlyphInfo& g = glyphs[n++];
    g.value = codepoints[i];
    g.advanceX = fake::advance(codepoints[i], fontSize);
    // Each glyph image is at least one pixel wide, zeroed, and fontSize pixels high; UnloadFont
    // frees it.
    g.image.width = std::max(1, g.advanceX);
    g.image.height = fontSize;
    g.image.data = std::calloc(static_cast<std::size_t>(g.image.width * g.image.height), 1);
  }
  state().fontdata++;
  *glyphCount = n;
  return glyphs;
}
Image GenImageFontAtlas(const GlyphInfo* glyphs, Rectangle** glyphRecs, int glyphCount, int,
                        int padding, int) {
  auto* recs =
      static_cast<Rectangle*>(std::calloc(static_cast<std::size_t>(glyphCount), sizeof(Rectangle)));
  // Boxes run along one row: with padding 2 and widths 10 and 12, they start at x 2 and 16.
  float x = static_cast<float>(padding);
  for (int i = 0; i < glyphCount; ++i) {
    recs[i] = Rectangle{x, static_cast<float>(padding), static_cast<float>(glyphs[i].image.width),
                        static_cast<float>(glyphs[i].image.height)};
    x += recs[i].width + static_cast<float>(2 * padding);
  }
  *glyphRecs = recs;
  // Registering the glyphs here is what later makes UnloadFont free them, the images and the
  // boxes.
  fake::owned().insert(glyphs);
  Image atlas{};
  atlas.data = std::calloc(1, 1);
  atlas.width = atlas.height = atlas.mipmaps = 1;
  atlas.format = PIXELFORMAT_UNCOMPRESSED_GRAYSCALE;
  return atlas;
}
Texture2D LoadTextureFromImage(Image image) {
  Texture2D t{};
  t.id = static_cast<unsigned int>(100 + state().nextid++);
  t.width = image.width;
  t.height = image.height;
  t.mipmaps = 1;
  return t;
}
void UnloadImage(Image image) { std::free(image.data); }
void DrawTextEx(Font font, const char* text, Vector2 position, float fontSize, float spacing,
                Color tint) {
  DrawCall c{};
  c.kind = DrawCall::Text;
  c.text = text ? text : "";
  c.x = position.x;
  c.y = position.y;
  c.size = fontSize;
  c.spacing = spacing;
  c.color = tint;
  c.fontid = font.texture.id;
  fake::log(c);
}
void DrawText(const char* text, int posX, int posY, int fontSize, Color color) {
  DrawCall c{};
  c.kind = DrawCall::Text;
  c.text = text ? text : "";
  c.x = static_cast<float>(posX);
  c.y = static_cast<float>(posY);
  c.size = static_cast<float>(fontSize);
  // Spacing follows the same rule as MeasureText; fontid 0 marks text drawn by DrawText, while
  // DrawTextEx with the default font records 1.
  c.spacing = static_cast<float>((fontSize < 10 ? 10 : fontSize) / 10);
  c.color = color;
  c.fontid = 0;
  fake::log(c);
}
void DrawTextPro(Font font, const char* text, Vector2 position, Vector2 origin, float,
                 float fontSize, float spacing, Color tint) {
  DrawCall c{};
  c.kind = DrawCall::TextPro;
  c.text = text ? text : "";
  // Rotation is ignored, and the recorded position is the drawn corner with the origin already
  // subtracted.
  c.x = position.x - origin.x;
  c.y = position.y - origin.y;
  c.size = fontSize;
  c.spacing = spacing;
  c.color = tint;
  c.fontid = font.texture.id;
  fake::log(c);
}

// ---- textures ----

Texture2D LoadTexture(const char* fileName) {
  Texture2D t{};
  if (!fake::regularfile(fileName)) return t;
  const std::string h = fake::readhead(fileName, 24);
  // Only a PNG signature followed by a header at least 24 bytes long loads; anything else gives a
  // texture with id 0.
  if (h.size() < 24 || h.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return t;
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(h[at]) << 24) |
           (static_cast<unsigned char>(h[at + 1]) << 16) |
           (static_cast<unsigned char>(h[at + 2]) << 8) | static_cast<unsigned char>(h[at + 3]);
  };
  t.id = static_cast<unsigned int>(1000 + state().nextid++);
  // Width and height are the big-endian values at offsets 16 and 20 of the PNG header.
  t.width = be32(16);
  t.height = be32(20);
  t.mipmaps = 1;
  t.format = PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
  // Only the file name is recorded, not the folder.
  state().loadedtextures.push_back(std::filesystem::path(fileName).filename().string());
  return t;
}
void DrawTexturePro(Texture2D texture, Rectangle source, Rectangle dest, Vector2, float,
                    Color tint) {
  DrawCall c{};
  c.kind = DrawCall::TexturePro;
  c.textureid = texture.id;
  c.source = source;
  c.dest = dest;
  c.color = tint;
  fake::log(c);
}

// ---- audio ----

void InitAudioDevice(void) { state().audioopen = true; }
void CloseAudioDevice(void) { state().audioopen = false; }

Sound LoadSound(const char* fileName) {
  Sound s{};
  const bool ok = fake::looksmp3(fileName);
  s.stream = fake::newstream(fileName, ok);
  // One second of frames at the 44100 rate newstream sets, and 0 for a file that failed to load.
  s.frameCount = ok ? 44100u : 0u;
  return s;
}
void PlaySound(Sound sound) {
  if (fake::StreamStats* s = fake::lookup(sound.stream)) s->plays++;
}

Music LoadMusicStream(const char* fileName) {
  Music m{};
  const bool ok = fake::looksmp3(fileName);
  m.stream = fake::newstream(fileName, ok);
  if (ok) {
    // Thirty seconds of frames; ctxData points at the stream id, so IsMusicValid accepts it, while
    // failed music keeps a null ctxData.
    m.frameCount = 44100u * 30u;
    m.looping = true;
    m.ctxType = 1;
    m.ctxData = m.stream.buffer;
  }
  return m;
}
bool IsMusicValid(Music music) {
  return music.ctxData != nullptr && music.frameCount > 0 && music.stream.sampleRate > 0 &&
         music.stream.sampleSize > 0 && music.stream.channels > 0;
}
void UnloadMusicStream(Music music) {
  // The stream's entry stays after unloading, so a test can still read its counts.
  if (fake::StreamStats* s = fake::lookup(music.stream)) {
    s->unloads++;
    s->playing = false;
  }
}
void PlayMusicStream(Music music) {
  if (fake::StreamStats* s = fake::lookup(music.stream)) {
    s->plays++;
    s->playing = true;
  }
}
bool IsMusicStreamPlaying(Music music) {
  const fake::StreamStats* s = fake::lookup(music.stream);
  return s != nullptr && s->playing;
}
void UpdateMusicStream(Music music) {
  if (fake::StreamStats* s = fake::lookup(music.stream)) s->updates++;
}
void StopMusicStream(Music music) {
  if (fake::StreamStats* s = fake::lookup(music.stream)) {
    s->stops++;
    s->playing = false;
  }
}
