#pragma once
// The one place that knows the real drawing area. Every scene is laid out in the logical size
// WindowSize; the title and the ending are scaled to fit the drawing area (fullscreen, a
// high-DPI screen), keeping their proportions, centred, with bars of the background where the
// proportions differ, and the mouse is mapped back. The console takes the whole drawing area
// instead: scaled by its height as the picture is, it gains columns on a wider screen, and the
// player's text size zooms it on top of that.
#include "raylib.h"

namespace View {

// How the logical picture lands in a drawing area of width x height pixels.
struct Fit {
  float scale;      // real pixels per logical pixel
  float left, top;  // where the logical picture's corner lands
};
Fit fit(int width, int height);
// The fit for this frame's drawing area.
Fit current();

// The text size as a factor (textscale / 100).
float textzoom();

// A camera that draws logical coordinates where the fit puts them: for the title, the overlay,
// the ending. With zoom, the picture is enlarged about the logical point about, which stays
// where the fit puts it. With the fit of a window of the logical size and no zoom it is the
// identity.
Camera2D screen(float zoom = 1, Vector2 about = Vector2{0, 0});
// Draws what follows in logical coordinates, until endscreen(): a 2D mode with screen(zoom,
// about), or nothing at all when the picture fills the window at its own size unzoomed, which
// then draws exactly as it always has.
void beginscreen(float zoom = 1, Vector2 about = Vector2{0, 0});
void endscreen();
// Real pixels per console pixel: the drawing area's height over the logical height, times the
// text size. At the logical size and 100 % it is 1.
float consolezoom();
// The console's width and height in console pixels: all of the drawing area.
double consolewidth();
double consoleheight();
// The console's camera: cam (its scroll offset in console pixels) zoomed by consolezoom, from
// the drawing area's top-left corner.
Camera2D console(const Camera2D& cam);

// The mouse in logical coordinates (of a picture zoomed as screen(zoom, about) draws it).
Vector2 mouse(float zoom = 1, Vector2 about = Vector2{0, 0});
}  // namespace View
