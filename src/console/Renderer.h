#pragma once

#include "raylib.h"

namespace Renderer {
// Draws the console in console space (inside the camera's 2D mode) and sets the scroll. While an
// app runs, its buffer is drawn in place of the shell's rows, where it stands, as the app and
// then the console draw it. The last drawing of the 2D mode: it leaves the transform shifted to
// where it placed the rows, and EndMode2D draws them and resets it.
void renderer();
// Draws the debug numbers and the overlay rectangles in screen space.
void overlay();

// The console's scroll rule, shared with the apps that scroll their buffers (browser, editor):
// sets cam.offset.y so that the view follows `line` once it passes the rows that fit in two
// thirds of the window.
void scrollto(int line);

// The console font from a file, or raylib's default font when the file is not a font the
// console can be read in (missing, cut short, or loaded into glyphs of no sensible size).
Font loadconsolefont(const char* path);
}  // namespace Renderer
