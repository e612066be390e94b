#pragma once
#include <string>
#include <vector>

#include "raylib.h"

namespace CutscenePlayer {
// Loads the gunshot at start-up. The frames wait for the ending: the title never waits for them.
void init();
// Loads the cutscene frames; may throw when the frame folder cannot be listed.
void loadframes();

// Advances the cutscene by one image.
void playcutscene();
// The words the ending shows now: the monitor's so far, or the credits.
std::vector<std::string> screenwords();
// What one tick of the ending shows: a black picture while the frames are still on their way,
// one of the frames, nothing at all (the tick of the shot), or the credits.
struct Shot {
  enum Kind { black, image, nothing, credits };
  Kind kind;
  Texture texture;  // the frame, for an image
};
// One tick of the ending scene: loads the frames on the first, says what is shown, fires the shot
// and moves on. Returns what the tick shows, which draw() then draws.
Shot tick();
// Draws a tick's picture, between BeginDrawing and EndDrawing.
void draw(const Shot& shot);
}  // namespace CutscenePlayer
