#include "console/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/Consts.h"
#include "core/StaticVars.h"
#include "rlgl.h"

namespace Renderer {

namespace {

constexpr float textsize = 24;
constexpr float textspacing = 1;
constexpr int rowpitch = 24;

void drawrow(const std::string& text, int row) {
  DrawTextPro(font, text.c_str(), Vector2{0, static_cast<float>(rowpitch * row)}, Vector2{0, 0}, 0,
              textsize, textspacing, textcolor);
}

// Rows that may show in the window, for one vertical camera offset: every row whose 24-pixel band,
// widened by two rows on each side for glyphs that overhang their row, meets the window.
struct RowRange {
  long long first, last;
  bool has(long long row) const { return row >= first && row <= last; }
};

RowRange inview(float offset, float height) {
  const double top = -static_cast<double>(offset);
  return RowRange{
      static_cast<long long>(std::floor(top / rowpitch)) - 2,
      static_cast<long long>(std::ceil((top + static_cast<double>(height)) / rowpitch)) + 1};
}

// Text after a line break inside a row is drawn on the lines below it, so such a row above the
// window can still reach into it.
bool spillsdown(const std::string& text) {
  const std::string::size_type at = text.find('\n');
  return at != std::string::npos && at + 1 < text.size();
}

// The camera this frame's 2D mode was begun with, read back from the transform in force: an app
// may have moved cam since BeginMode2D. False when that transform is more than a vertical and
// horizontal shift, in which case nothing is skipped.
bool drawnoffset(float& offset) {
  const Matrix m = rlGetMatrixModelview();
  if (m.m0 != 1 || m.m5 != 1 || m.m1 != 0 || m.m4 != 0) return false;
  offset = m.m13;
  return true;
}

// A long session holds far more rows than the window shows; drawing only the rows that can
// reach the window, under the offset this frame is drawn with or the one set for the next,
// keeps the frame time flat and leaves every pixel as it would be.
void drawlines(const std::vector<std::string>& rows) {
  float before = 0;
  const bool cullable = drawnoffset(before);
  const float height = static_cast<float>(std::max(GetScreenHeight(), WindowSize.height));
  const RowRange now = inview(before, height);
  const RowRange next = inview(cam.offset.y, height);
  const long long lowest = std::max(now.last, next.last);
  const int count = static_cast<int>(rows.size());
  for (int i = 0; i < count; ++i) {
    const std::string& text = rows[static_cast<std::size_t>(i)];
    const bool reaches = now.has(i) || next.has(i) || (i < lowest && spillsdown(text));
    if (!cullable || reaches) drawrow(text, i);
  }
}

void drawrects() {
  for (const PixelRect& r : framebuffer) DrawRectangle(r.x, r.y, r.width, r.height, r.color);
}

}  // namespace

void scrollto(int line) {
  const int visible =
      static_cast<int>(static_cast<float>(WindowSize.height) / 1.5f / static_cast<float>(fontsize));
  cam.offset.y = line > visible ? static_cast<float>(fontsize * (visible - line)) : 0;
}

void drawrows(const std::vector<std::string>& rows) {
  drawlines(rows);
  drawrects();
}

void renderer() {
  if (apprunning == ownereditor) {
    stringbuffer = simpleedit::editorbuff;
  } else if (apprunning == ownerbrowser) {
    stringbuffer = browser::browserbuff;
  }

  scrollto(currentline);
  drawlines(stringbuffer);

  const int rows = static_cast<int>(stringbuffer.size());
  const std::string open(linebuffer.begin(), linebuffer.end());
  drawrow(open, rows);

  if (static_cast<long long>(std::trunc(2 * GetTime())) % 2 == 0) {
    const float w = MeasureTextEx(font, open.c_str(), textsize, textspacing).x;
    const int y = rowpitch * rows + 22;
    DrawLine(static_cast<int>(w), y, static_cast<int>(w + 10), y, textcolor);
  }

  drawrects();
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

}  // namespace Renderer
