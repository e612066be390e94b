#pragma once

namespace Renderer {
// Draws the console in console space (inside the camera's 2D mode) and sets the scroll.
void renderer();
// Draws the debug numbers and the overlay rectangles in screen space.
void overlay();
}  // namespace Renderer
