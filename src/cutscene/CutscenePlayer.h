#pragma once
#include <string>
#include <vector>

namespace CutscenePlayer {
// Loads the gunshot at start-up. The frames wait for the ending: the title never waits for them.
void init();
// Loads the cutscene frames; may throw when the frame folder cannot be listed.
void loadframes();

// Advances the cutscene by one image.
void playcutscene();
// The words the ending shows now: the monitor's so far, or the credits.
std::vector<std::string> screenwords();
// One tick of the ending scene, between BeginDrawing and EndDrawing.
void endingtick();
}  // namespace CutscenePlayer
