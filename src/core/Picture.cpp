#include "core/Picture.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "console/ConsoleRows.h"
#include "console/Glyphs.h"
#include "console/Renderer.h"
#include "core/Consts.h"
#include "core/StaticVars.h"
#include "lang/Catalogue.h"
#include "platform/Platform.h"
#include "raylib.h"

namespace Picture {

void (*check)() = nullptr;
void (*wait)(double seconds) = nullptr;

namespace {

bool same(const Color& a, const Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
bool same(const Camera2D& a, const Camera2D& b) {
  return a.offset.x == b.offset.x && a.offset.y == b.offset.y && a.target.x == b.target.x &&
         a.target.y == b.target.y && a.rotation == b.rotation && a.zoom == b.zoom;
}
bool same(const std::vector<PixelRect>& a, const std::vector<PixelRect>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].width != b[i].width ||
        a[i].height != b[i].height || !same(a[i].color, b[i].color)) {
      return false;
    }
  }
  return true;
}

// Everything a picture is drawn from: two frames with equal looks draw the same pixels. The
// console's rows are known by their list, its generation and its length, since rows are only
// ever appended without the generation changing; the rest is copied.
struct Look {
  std::int32_t scene = -1;
  Scene part{};
  // The window and how the picture is fitted into it.
  int renderwidth = 0, renderheight = 0;
  WindowDims windowsize{};
  std::int32_t textscale = 0;
  bool fullscreen = false, focused = false, minimized = false;
  bool debug = false;
  // The console.
  Color text{}, background{};
  unsigned int fontid = 0;
  int fontbase = 0;
  // The words' language, and the letters the fonts were last made with.
  std::string language;
  std::uint64_t letters = 0;
  std::int32_t app = 0;
  const ConsoleRows* rows = nullptr;
  std::uint64_t generation = 0;
  std::size_t rowcount = 0;
  std::vector<char> open;
  std::int32_t line = 0, scrollback = 0;
  Camera2D cam{};
  std::vector<PixelRect> rects, overlay;
  std::vector<std::string> notice;
  int cursor = -1;  // which half of its blink the cursor is in; -1 while it is off the screen
  Renderer::Place view{};

  // Fills this look from the state of the game now, reusing its own storage.
  void take(std::int32_t s, const Scene& p) {
    scene = s;
    part = p;
    renderwidth = GetRenderWidth();
    renderheight = GetRenderHeight();
    windowsize = WindowSize;
    textscale = ::textscale;
    fullscreen = IsWindowFullscreen();
    focused = IsWindowFocused();
    minimized = IsWindowMinimized();
    debug = ::debug;
    text = textcolor;
    background = bgcolor;
    fontid = font.texture.id;
    fontbase = font.baseSize;
    language = Lang::current();
    letters = Glyphs::generation();
    app = apprunning;
    rows = &Renderer::shownrows();
    generation = rows->generation();
    rowcount = rows->size();
    open.assign(linebuffer.begin(), linebuffer.end());
    line = currentline;
    scrollback = ::scrollback;
    cam = ::cam;
    rects.assign(framebuffer.begin(), framebuffer.end());
    overlay.assign(overlayframebuffer.begin(), overlayframebuffer.end());
    notice.assign(simpleedit::notice.begin(), simpleedit::notice.end());
    const bool blinks = s == sceneos && Renderer::cursordrawn() >= 0;
    cursor = blinks ? (Renderer::cursorlit() ? 1 : 0) : -1;
    view = Renderer::backplace();
  }

  bool operator==(const Look& o) const {
    return scene == o.scene && part == o.part && renderwidth == o.renderwidth &&
           renderheight == o.renderheight && windowsize.width == o.windowsize.width &&
           windowsize.height == o.windowsize.height && textscale == o.textscale &&
           fullscreen == o.fullscreen && focused == o.focused && minimized == o.minimized &&
           debug == o.debug && same(text, o.text) && same(background, o.background) &&
           fontid == o.fontid && fontbase == o.fontbase && language == o.language &&
           letters == o.letters && app == o.app && rows == o.rows && generation == o.generation &&
           rowcount == o.rowcount && open == o.open && line == o.line &&
           scrollback == o.scrollback && same(cam, o.cam) && same(rects, o.rects) &&
           same(overlay, o.overlay) && notice == o.notice && cursor == o.cursor && view == o.view;
  }
};

// What the picture on the screen was drawn from, as it stood once it was drawn: drawing settles
// a few things it reads (the scroll follows the line, a scrolled-back view keeps to its row) and
// draws with them settled, so a frame that finds them so has nothing new to draw.
Look shown;
Look now;  // this frame's
bool known = false;
int fps = 0;
double frameend = 0;  // raylib's clock when the last frame gave way to the next
bool lastrested = false;
std::uint64_t presents = 0;
std::uint64_t rests = 0;

void sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

void present(std::int32_t scene, const Scene& part, void (*drawpicture)()) {
  // raylib counts a frame's time from the last BeginDrawing or EndDrawing. After frames that drew
  // nothing, a first BeginDrawing (which only reads the clock and resets the transform) restarts
  // that count, so this frame still waits for its own time and GetFrameTime stays a frame long.
  if (lastrested) BeginDrawing();
  BeginDrawing();
  drawpicture();
  // Taken before EndDrawing, whose event poll may already bring the next change, and with the
  // cursor as it was drawn.
  shown.take(scene, part);
  shown.cursor = scene == sceneos ? Renderer::cursordrawn() : -1;
  EndDrawing();
  Glyphs::letgo();
  known = true;
  lastrested = false;
  ++presents;
  frameend = GetTime();
}

// What EndDrawing does besides presenting: wait out the frame's time, without the busy wait
// raylib ends its own waits with, then read the input.
void rest() {
  if (fps > 0) {
    const double left = frameend + 1.0 / fps - GetTime();
    if (left > 0) (wait != nullptr ? wait : sleep)(left);
  }
  PollInputEvents();
  lastrested = true;
  ++rests;
  frameend = GetTime();
}

}  // namespace

void show(std::int32_t scene, const Scene& part, void (*drawpicture)()) {
  // Asked every frame, so that the window's word is taken when it comes.
  const bool lost = Platform::picturelost();
  now.take(scene, part);
  // The debug overlay counts the frames drawn per second, which only drawing every frame keeps.
  const bool counting = debug && scene == sceneos;
  if (lost || counting || !known || !(now == shown)) {
    present(scene, part, drawpicture);
    return;
  }
  if (check != nullptr) {
    BeginDrawing();
    drawpicture();
    check();
    Glyphs::letgo();
  }
  rest();
}

void draw(std::int32_t scene, const Scene& part, void (*drawpicture)()) {
  Platform::picturelost();
  present(scene, part, drawpicture);
}

void framerate(int rate) {
  fps = rate;
  SetTargetFPS(rate);
}

std::uint64_t presented() { return presents; }
std::uint64_t rested() { return rests; }

void forget() {
  known = false;
  lastrested = false;
  frameend = GetTime();
}

}  // namespace Picture
