#pragma once
#include <string>
#include <vector>

namespace Renderer {
// Draws the console in console space (inside the camera's 2D mode) and sets the scroll.
void renderer();
// Draws the debug numbers and the overlay rectangles in screen space.
void overlay();

// The console layout, shared with the apps that draw their own buffers (browser, editor) so
// that their text and the renderer's copy of it fall on the same pixels.
// Sets cam.offset.y so that the view follows `line` once it passes the rows that fit in two
// thirds of the window.
void scrollto(int line);
// Draws rows as console lines (row i at y 24 * i), skipping rows that cannot reach the window,
// then the console rectangles.
void drawrows(const std::vector<std::string>& rows);
}  // namespace Renderer
