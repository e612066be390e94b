/*
 * Turns the logical layout size WindowSize into real drawing-area pixels and back. fit() computes
 * one uniform scale and the centring bars. screen() and mouse() are the forward and inverse of
 * that mapping, with an optional extra zoom. The console instead scales only by height and the
 * player's text size. beginscreen() and endscreen() must be called in pairs, since they share one
 * flag.
 */
#include "core/View.h"

#include <algorithm>

#include "core/Consts.h"

namespace View {

// Example for a logical 800 x 600 in a 1920 x 1080 area: scale is min(2.4, 1.8), which is 1.8. The
// picture is 1440 wide, so left is (1920 - 1440) / 2 = 240 and top is 0.
Fit fit(int width, int height) {
  const float w = static_cast<float>(WindowSize.width);
  const float h = static_cast<float>(WindowSize.height);
  // A minimised window has no pixels; the layout itself is never below 400 x 300.
  if (width <= 0 || height <= 0) return Fit{1, 0, 0};
  const float scale = std::min(static_cast<float>(width) / w, static_cast<float>(height) / h);
  // Whole pixels for the bars, so a picture that fits exactly is drawn exactly where it was.
  const float left =
      static_cast<float>(static_cast<int>((static_cast<float>(width) - w * scale) / 2));
  const float top =
      static_cast<float>(static_cast<int>((static_cast<float>(height) - h * scale) / 2));
  return Fit{scale, left, top};
}

Fit current() { return fit(GetRenderWidth(), GetRenderHeight()); }

float textzoom() { return static_cast<float>(textscale) / 100.0f; }

// raylib draws a point p at (p - target) * zoom + offset. So about lands at left + scale * about,
// where the fit puts it, and other points spread from it by scale * zoom.
Camera2D screen(float zoom, Vector2 about) {
  const Fit f = current();
  Camera2D c{};
  c.target = about;
  c.offset = Vector2{f.left + f.scale * about.x, f.top + f.scale * about.y};
  c.zoom = f.scale * zoom;
  return c;
}

namespace {
// Whether beginscreen opened a 2D mode, so that endscreen closes only a mode it opened.
bool inscreen = false;
}  // namespace

void beginscreen(float zoom, Vector2 about) {
  const Camera2D c = screen(zoom, about);
  // An identity camera is skipped, so an unscaled window draws without a mode at all.
  inscreen = c.zoom != 1 || c.offset.x != c.target.x || c.offset.y != c.target.y;
  if (inscreen) BeginMode2D(c);
}

void endscreen() {
  if (inscreen) EndMode2D();
  inscreen = false;
}

// Example: a render height of 1080 over a logical 600, at textscale 125, gives 1.8 * 1.25 = 2.25.
// A zero height, as in a minimised window, counts as a scale of 1.
float consolezoom() {
  const int height = GetRenderHeight();
  const float scale = height > 0 && WindowSize.height > 0
                          ? static_cast<float>(height) / static_cast<float>(WindowSize.height)
                          : 1.0f;
  return scale * textzoom();
}

double consolewidth() {
  const int width = GetRenderWidth() > 0 ? GetRenderWidth() : WindowSize.width;
  return static_cast<double>(width) / static_cast<double>(consolezoom());
}

double consoleheight() {
  const int height = GetRenderHeight() > 0 ? GetRenderHeight() : WindowSize.height;
  return static_cast<double>(height) / static_cast<double>(consolezoom());
}

// The offset is in screen pixels, so it is scaled along with the zoom to keep the scroll at the
// same console position.
Camera2D console(const Camera2D& cam) {
  const float zoom = consolezoom();
  Camera2D c = cam;
  c.offset = Vector2{cam.offset.x * zoom, cam.offset.y * zoom};
  c.zoom = cam.zoom * zoom;
  return c;
}

// The inverse of screen(): the pixel minus the offset, divided by the zoom, plus the target.
Vector2 mouse(float zoom, Vector2 about) {
  const Camera2D c = screen(zoom, about);
  return Vector2{(static_cast<float>(GetMouseX()) - c.offset.x) / c.zoom + c.target.x,
                 (static_cast<float>(GetMouseY()) - c.offset.y) / c.zoom + c.target.y};
}

}  // namespace View
