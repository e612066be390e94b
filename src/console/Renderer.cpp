#include "console/Renderer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console/ConsoleRows.h"
#include "core/Consts.h"
#include "core/FileIO.h"
#include "core/StaticVars.h"
#include "core/View.h"
#include "rlgl.h"

namespace Renderer {

namespace {

constexpr float textsize = 24;
constexpr float textspacing = 1;
// Without glyph metrics to go by, rows this many rows beyond the window count as reaching in.
constexpr double rowmargin = 2 * consolerowpitch;

// The next code point of UTF-8 text and its length in bytes, decoded exactly as raylib decodes
// it when drawing, so a cut never splits what raylib would draw as one glyph.
int nextcodepoint(const unsigned char* p, int& bytes) {
  bytes = 1;
  if ((p[0] & 0xf8) == 0xf0) {
    if ((p[1] & 0xc0) != 0x80 || (p[2] & 0xc0) != 0x80 || (p[3] & 0xc0) != 0x80) return '?';
    bytes = 4;
    return ((p[0] & 0x07) << 18) | ((p[1] & 0x3f) << 12) | ((p[2] & 0x3f) << 6) | (p[3] & 0x3f);
  }
  if ((p[0] & 0xf0) == 0xe0) {
    if ((p[1] & 0xc0) != 0x80 || (p[2] & 0xc0) != 0x80) return '?';
    bytes = 3;
    return ((p[0] & 0x0f) << 12) | ((p[1] & 0x3f) << 6) | (p[2] & 0x3f);
  }
  if ((p[0] & 0xe0) == 0xc0) {
    if ((p[1] & 0xc0) != 0x80) return '?';
    bytes = 2;
    return ((p[0] & 0x1f) << 6) | (p[1] & 0x3f);
  }
  return (p[0] & 0x80) == 0 ? p[0] : '?';
}

// The console font's metrics at the console's size: how far raylib moves the pen after each
// glyph, and how far above and below its row a glyph's quad can reach.
class FontMetrics {
 public:
  // False when the font carries no glyph table to measure with; then rows are not cut and a
  // margin of rows stands in for the reach.
  bool use(const Font& f) {
    if (f.glyphs == nullptr || f.recs == nullptr || f.glyphCount <= 0 || f.baseSize <= 0) {
      return false;
    }
    if (f.glyphs != glyphs_ || f.glyphCount != count_ || f.baseSize != base_) {
      font_ = f;
      glyphs_ = f.glyphs;
      count_ = f.glyphCount;
      base_ = f.baseSize;
      for (int c = 0; c < 256; ++c) small_[static_cast<std::size_t>(c)] = measure(c);
      reach();
    }
    return true;
  }
  // Pixels a glyph quad can start above its row's top, and end below its row's bottom.
  double above() const { return above_; }
  double below() const { return below_; }
  float of(int codepoint) const {
    if (codepoint >= 0 && codepoint < 256) return small_[static_cast<std::size_t>(codepoint)];
    return measure(codepoint);
  }

 private:
  // raylib's glyph lookup: the first glyph with the code point, else the one for '?'.
  int index(int codepoint) const {
    int fallback = 0;
    for (int i = 0; i < count_; ++i) {
      if (glyphs_[i].value == 63) fallback = i;
      if (glyphs_[i].value == codepoint) return i;
    }
    return fallback;
  }
  float measure(int codepoint) const {
    const int i = index(codepoint);
    const float scale = textsize / static_cast<float>(base_);
    const float units =
        glyphs_[i].advanceX == 0 ? font_.recs[i].width : static_cast<float>(glyphs_[i].advanceX);
    return units * scale + textspacing;
  }

  // raylib widens each glyph's quad by the font's padding on every side, but the padding is
  // clear and the atlas is sampled texel by texel, so only the glyph's own box can put ink on
  // the screen: rows whose boxes stay clear of the window need not be drawn.
  void reach() {
    const double scale = static_cast<double>(textsize) / base_;
    double top = 0, bottom = consolerowpitch;
    for (int i = 0; i < count_; ++i) {
      const double offset = glyphs_[i].offsetY * scale;
      top = std::min(top, offset);
      bottom = std::max(bottom, offset + static_cast<double>(font_.recs[i].height) * scale);
    }
    above_ = -top;
    below_ = bottom - consolerowpitch;
  }

  Font font_{};
  double above_ = 0, below_ = 0;
  const GlyphInfo* glyphs_ = nullptr;
  int count_ = 0;
  int base_ = 0;
  std::array<float, 256> small_{};
};

FontMetrics metrics;

// The part of console space this frame shows, read back from the transform in force: the camera
// this frame's 2D mode was begun with (an app may have moved cam since); and how far glyphs reach
// beyond their row. When that transform is more than a shift, nothing is left out.
struct View {
  bool culled;
  bool cut;  // rows may stop at the right edge: the font's glyph metrics are known
  double top, bottom, right;
  double above, below;  // how far a glyph's quad can reach above and below its row
};

View shownarea() {
  const Matrix m = rlGetMatrixModelview();
  // A shift and an even zoom (the picture scaled to the screen, the player's text size) keep
  // rows straight and in order; anything else leaves nothing out.
  if (m.m0 != m.m5 || m.m0 <= 0 || m.m1 != 0 || m.m4 != 0) {
    return View{false, false, 0, 0, 0, 0, 0};
  }
  const double zoom = static_cast<double>(m.m0);
  const double height = std::max({GetScreenHeight(), GetRenderHeight(), WindowSize.height});
  const double width = std::max({GetScreenWidth(), GetRenderWidth(), WindowSize.width});
  const bool known = metrics.use(font);
  return View{true,
              known,
              -static_cast<double>(m.m13) / zoom,
              (height - static_cast<double>(m.m13)) / zoom,
              (width - static_cast<double>(m.m12)) / zoom,
              known ? metrics.above() : rowmargin,
              known ? metrics.below() : rowmargin};
}

std::string scratch;  // reused for cut rows, so drawing allocates nothing once warmed up

// Bytes of a row's text (from p up to the end, or the line break that ends a page line) that can
// show left of the edge. The pen only moves right, and no glyph reaches a whole text size to the
// left of where it starts, so everything from the first glyph starting that far past the edge is
// left out. `whole` tells whether the text ended before the edge.
std::size_t fitting(const unsigned char* p, double edge, bool& whole) {
  double x = 0;
  std::size_t i = 0;
  while (p[i] != '\0' && p[i] != '\n') {
    if (x - static_cast<double>(textsize) >= edge) {
      whole = false;
      return i;
    }
    int bytes = 1;
    x += static_cast<double>(metrics.of(nextcodepoint(p + i, bytes)));
    i += static_cast<std::size_t>(bytes);
  }
  whole = true;
  return i;
}

// Rows are placed relative to the row at the window's top edge (see placerows), so `row` counts
// from there.
void drawtext(const char* text, long long row) {
  DrawTextPro(font, text, Vector2{0, static_cast<float>(consolerowpitch * row)}, Vector2{0, 0}, 0,
              textsize, textspacing, textcolor);
}

// A row drawn up to the right edge of the window.
void drawline(const std::string& text, long long row, const View& v) {
  bool whole = true;
  const std::size_t keep =
      fitting(reinterpret_cast<const unsigned char*>(text.c_str()), v.right, whole);
  if (whole) {
    drawtext(text.c_str(), row);
    return;
  }
  scratch.assign(text, 0, keep);
  drawtext(scratch.c_str(), row);
}

void drawrow(const std::string& text, long long row, const View& v) {
  if (v.culled && v.cut) {
    drawline(text, row, v);
  } else {
    drawtext(text.c_str(), row);
  }
}

// The rows of a buffer that can put pixels in the window: a long session holds far more rows
// than the window shows, and only these are visited, so a frame costs what the window shows.
struct Span {
  long long first, last;
};

Span shownspan(long long count, const View& v) {
  if (!v.culled) return Span{0, count - 1};
  // Row i shows when 24 i - above < bottom and 24 i + 24 + below > top.
  const long long first = std::max(
      0LL,
      static_cast<long long>(std::floor((v.top - consolerowpitch - v.below) / consolerowpitch)) +
          1);
  const long long last = std::min(
      count - 1, static_cast<long long>(std::ceil((v.bottom + v.above) / consolerowpitch)) - 1);
  return Span{first, last};
}

// Console y grows by 24 a row without bound, and a float that large no longer holds a glyph's
// place to the pixel (row 1,000,000 lies 24,000,000 px down, where floats are 2 px apart). So
// rows are drawn relative to the row at the window's top edge, under a transform whose shift
// from there to the window is worked out in double: every number raylib sees stays small, and a
// row lands on the same pixels whatever its index. raylib applies the transform in force when it
// draws its batch, so what was batched before is drawn first; the shift then stays until
// EndMode2D draws the console's batch with it and resets the transform, so drawing that batch
// costs the frame no more than it did. Returns the row the console's rows are placed from.
long long placerows(const View& v) {
  if (!v.culled) return 0;
  const long long origin = static_cast<long long>(std::floor(v.top / consolerowpitch));
  Matrix near = rlGetMatrixModelview();
  near.m13 =
      static_cast<float>(static_cast<double>(near.m13) + static_cast<double>(near.m5) *
                                                             static_cast<double>(consolerowpitch) *
                                                             static_cast<double>(origin));
  rlDrawRenderBatchActive();
  rlSetMatrixModelview(near);
  return origin;
}

void drawspan(const ConsoleRows& rows, Span s, const View& v, long long origin) {
  for (long long i = s.first; i <= s.last; ++i) {
    drawrow(rows[static_cast<std::size_t>(i)], i - origin, v);
  }
}

// The console rectangles, in console space like the rows, placed from the same row.
void drawrects(long long origin) {
  for (const PixelRect& r : framebuffer) {
    const long long y = r.y - consolerowpitch * origin;
    if (y < INT_MIN || y > INT_MAX) continue;  // that far from the window it cannot show
    DrawRectangle(r.x, static_cast<int>(y), r.width, r.height, r.color);
  }
}

// Width of the open line for the cursor; measured again only when the line or the font changed.
float openwidth(const std::string& open) {
  static std::string measured;
  static unsigned int fontid = 0;
  static float width = 0;
  static bool known = false;
  if (!known || fontid != font.texture.id || measured != open) {
    width = MeasureTextEx(font, open.c_str(), textsize, textspacing).x;
    measured = open;
    fontid = font.texture.id;
    known = true;
  }
  return width;
}

// The rows on screen: the running app's buffer where it stands, else the shell's.
const ConsoleRows& shownrows() {
  if (apprunning == ownereditor) return simpleedit::editorbuff;
  if (apprunning == ownerbrowser) return browser::browserbuff;
  return stringbuffer;
}

// While the terminal's view is scrolled back, a marker in the bottom-right corner says so and
// how to get back. Like the editor's notice below, it takes the player's text size, enlarged
// from its corner of the picture.
void drawscrollmarker() {
  if (apprunning != ownershell || scrollback <= 0) return;
  const Vector2 corner{static_cast<float>(WindowSize.width), static_cast<float>(WindowSize.height)};
  ::View::beginscreen(::View::textzoom(), corner);
  const char* const marker = "scrolled back - End returns";
  const float width = MeasureTextEx(font, marker, textsize, textspacing).x;
  const float x = corner.x - width - 4;
  const float y = corner.y - static_cast<float>(consolerowpitch);
  DrawRectangle(static_cast<int>(x) - 4, static_cast<int>(y), static_cast<int>(width) + 8,
                consolerowpitch, bgcolor);
  DrawTextPro(font, marker, Vector2{x, y}, Vector2{0, 0}, 0, textsize, textspacing, textcolor);
  ::View::endscreen();
}

// The editor's lines at the foot of the window, on a band of the background so the text under
// them cannot garble them.
void drawnotice() {
  if (apprunning != ownereditor || simpleedit::notice.empty()) return;
  const float zoom = ::View::textzoom();
  ::View::beginscreen(zoom, Vector2{0, static_cast<float>(WindowSize.height)});
  const int count = static_cast<int>(simpleedit::notice.size());
  const int top = WindowSize.height - consolerowpitch * count;
  DrawRectangle(0, top, static_cast<int>(std::ceil(static_cast<float>(WindowSize.width) / zoom)),
                consolerowpitch * count, bgcolor);
  for (int i = 0; i < count; ++i) {
    DrawTextPro(font, simpleedit::notice[static_cast<std::size_t>(i)].c_str(),
                Vector2{0, static_cast<float>(top + consolerowpitch * i)}, Vector2{0, 0}, 0,
                textsize, textspacing, textcolor);
  }
  ::View::endscreen();
}

// A TrueType or OpenType file opens with a directory of its tables. raylib's font loader
// trusts it and reads wherever it points, past the end of a file cut short, so the directory
// must lie inside the file before raylib sees it.
bool tablesfit(const std::string& data) {
  auto byte = [&data](std::size_t at) {
    return static_cast<std::uint64_t>(static_cast<unsigned char>(data[at]));
  };
  auto u32 = [&byte](std::size_t at) {
    return (byte(at) << 24) | (byte(at + 1) << 16) | (byte(at + 2) << 8) | byte(at + 3);
  };
  if (data.size() < 12) return false;
  const std::size_t tables = static_cast<std::size_t>((byte(4) << 8) | byte(5));
  if (tables == 0 || data.size() < 12 + 16 * tables) return false;
  for (std::size_t t = 0; t < tables; ++t) {
    const std::size_t entry = 12 + 16 * t;
    if (u32(entry + 8) + u32(entry + 12) > data.size()) return false;
  }
  return true;
}

// Whether raylib made a font the console can be read in: an atlas, a glyph with ink for every
// letter and digit, and no glyph box, offset or advance beyond a few times the font's size (a
// damaged file gives glyphs hundreds of pixels off their row, or so large that a frame takes
// minutes to draw).
bool readable(const Font& f) {
  if (f.texture.id == 0 || f.texture.width <= 0 || f.texture.height <= 0) return false;
  if (f.glyphs == nullptr || f.recs == nullptr || f.glyphCount <= 0 || f.baseSize <= 0) {
    return false;
  }
  const float base = static_cast<float>(f.baseSize);
  int inked = 0;
  for (int i = 0; i < f.glyphCount; ++i) {
    const GlyphInfo& g = f.glyphs[i];
    const Rectangle& r = f.recs[i];
    if (r.width < 0 || r.height < 0 || r.width > 2 * base || r.height > 2 * base) return false;
    const float x = static_cast<float>(g.offsetX), y = static_cast<float>(g.offsetY);
    if (x < -base || x > 2 * base || y < -base || y > 2 * base) return false;
    if (g.advanceX < 0 || static_cast<float>(g.advanceX) > 4 * base) return false;
    const bool alnum = (g.value >= '0' && g.value <= '9') || (g.value >= 'A' && g.value <= 'Z') ||
                       (g.value >= 'a' && g.value <= 'z');
    if (alnum && r.width > 0 && r.height > 0) ++inked;
  }
  return inked >= 10 + 26 + 26;
}

}  // namespace

int visiblerows() {
  // Larger text shows fewer rows, so the open line never leaves the window.
  return static_cast<int>(static_cast<float>(WindowSize.height) / ::View::textzoom() / 1.5f /
                          static_cast<float>(fontsize));
}

void fitfont() {
  // The font as loaded at start is what a 100 % window of its own size has always drawn with;
  // a larger picture gets glyphs rasterised at the size they are drawn, never a blown-up atlas.
  if (font.texture.id == 0 || font.texture.id == GetFontDefault().texture.id) return;
  const float drawn = static_cast<float>(fontsize) * ::View::current().scale * ::View::textzoom();
  const int wanted = std::max(consolefontsize, static_cast<int>(std::ceil(drawn)));
  if (wanted == font.baseSize) return;
  const Font larger = loadconsolefont(consolefontpath, wanted);
  if (larger.texture.id == GetFontDefault().texture.id) return;
  UnloadFont(font);
  font = larger;
}

std::vector<std::string> screenrows() {
  const ConsoleRows& rows = shownrows();
  const int line = apprunning == ownershell ? currentline - scrollback : currentline;
  const int visible = visiblerows();
  const long long top = line > visible ? line - visible : 0;
  const long long count =
      static_cast<long long>(static_cast<float>(WindowSize.height) / ::View::textzoom() /
                             static_cast<float>(consolerowpitch));
  const long long n = static_cast<long long>(rows.size());
  std::vector<std::string> shown;
  for (long long i = std::max(0LL, top); i < std::min(n, top + count); ++i) {
    shown.push_back(rows[static_cast<std::size_t>(i)]);
  }
  if (n >= top && n < top + count && !linebuffer.empty()) {
    shown.emplace_back(linebuffer.begin(), linebuffer.end());
  }
  return shown;
}

void scrollto(int line) {
  const int visible = visiblerows();
  cam.offset.y = line > visible ? static_cast<float>(fontsize * (visible - line)) : 0;
}

int pagemove(int line, int key, int last) {
  const int page = visiblerows();
  switch (key) {
    case KEY_PAGE_UP:
      return std::max(0, line - page);
    case KEY_PAGE_DOWN:
      // The view's top row moves down a screen: while it is still at the first row, the line
      // has a screen to go before the view moves at all.
      return std::min(last, std::max(line, page) + page);
    case KEY_HOME:
      return 0;
    case KEY_END:
      return last;
    default:
      return line;
  }
}

int wheelmove(int line, int last) {
  const float wheel = GetMouseWheelMove();
  if (wheel > 0) return std::max(0, line - 3);
  if (wheel < 0) return std::min(last, line + 3);
  return line;
}

void renderer() {
  const ConsoleRows& rows = shownrows();
  // The shell's view may be scrolled back from the live end; the apps scroll by currentline.
  scrollto(apprunning == ownershell ? currentline - scrollback : currentline);
  const View v = shownarea();
  const long long n = static_cast<long long>(rows.size());
  const Span shown = shownspan(n, v);
  const long long origin = placerows(v);

  // A running app draws its own rows and rectangles before the console draws its copy of them,
  // so their glyph edges blend twice: that heavier look is how the editor and pages appear.
  if (apprunning == ownereditor || apprunning == ownerbrowser) {
    drawspan(rows, shown, v, origin);
    drawrects(origin);
  }

  drawspan(rows, shown, v, origin);
  const std::string open(linebuffer.begin(), linebuffer.end());
  drawrow(open, n - origin, v);
  if (static_cast<long long>(std::trunc(2 * GetTime())) % 2 == 0) {
    const float w = openwidth(open);
    const int y = static_cast<int>(consolerowpitch * (n - origin) + 22);
    DrawLine(static_cast<int>(w), y, static_cast<int>(w + 10), y, textcolor);
  }
  drawrects(origin);
}

Font loadconsolefont(const char* path, int size) {
  std::string data;
  // Read here, regular files only, so what is checked is exactly what raylib loads.
  if (FileIO::readfile(path, data) && tablesfit(data)) {
    const std::string type = std::filesystem::path(path).extension().string();
    const Font f =
        LoadFontFromMemory(type.c_str(), reinterpret_cast<const unsigned char*>(data.data()),
                           static_cast<int>(data.size()), size, nullptr, 95);
    if (readable(f)) return f;
    UnloadFont(f);  // raylib leaves its own default font alone
    std::fprintf(stderr, "Kelvora: %s is not a usable font; the console uses raylib's own\n", path);
    return GetFontDefault();
  }
  if (!data.empty()) {
    std::fprintf(stderr, "Kelvora: %s is cut short; the console uses raylib's own font\n", path);
  }
  return GetFontDefault();
}

void overlay() {
  if (debug) {
    const std::string numbers[] = {std::to_string(GetFPS()), std::to_string(currentline),
                                   std::to_string(linebuffer.size())};
    for (int i = 0; i < 3; ++i) DrawText(numbers[i].c_str(), 0, fontsize * i, fontsize, GREEN);
    char offset[64];
    std::snprintf(offset, sizeof offset, "%f", static_cast<double>(cam.offset.y));
    DrawText(offset, 0, fontsize * 3, fontsize, GREEN);
  }
  for (const PixelRect& r : overlayframebuffer) DrawRectangle(r.x, r.y, r.width, r.height, r.color);
}

void notices() {
  drawnotice();
  drawscrollmarker();
}

}  // namespace Renderer
