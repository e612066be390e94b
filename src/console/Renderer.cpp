#include "console/Renderer.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/Consts.h"
#include "core/StaticVars.h"

namespace Renderer {

namespace {

constexpr float textsize = 24;
constexpr float textspacing = 1;
constexpr int rowpitch = 24;

void drawrow(const std::string& text, int row) {
  DrawTextPro(font, text.c_str(), Vector2{0, static_cast<float>(rowpitch * row)}, Vector2{0, 0}, 0,
              textsize, textspacing, textcolor);
}

}  // namespace

void renderer() {
  if (apprunning == 1) {
    stringbuffer = simpleedit::editorbuff;
  } else if (apprunning == 2) {
    stringbuffer = browser::browserbuff;
  }

  const int visible = static_cast<int>(static_cast<float>(WindowSize.height) / 1.5f /
                                       static_cast<float>(fontsize));
  cam.offset.y = currentline > visible ? static_cast<float>(fontsize * (visible - currentline)) : 0;

  const int rows = static_cast<int>(stringbuffer.size());
  for (int i = 0; i < rows; ++i) drawrow(stringbuffer[static_cast<std::size_t>(i)], i);

  const std::string open(linebuffer.begin(), linebuffer.end());
  drawrow(open, rows);

  if (static_cast<long long>(std::trunc(2 * GetTime())) % 2 == 0) {
    const float w = MeasureTextEx(font, open.c_str(), textsize, textspacing).x;
    const int y = rowpitch * rows + 22;
    DrawLine(static_cast<int>(w), y, static_cast<int>(w + 10), y, textcolor);
  }

  for (const PixelRect& r : framebuffer) DrawRectangle(r.x, r.y, r.width, r.height, r.color);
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
